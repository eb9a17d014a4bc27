// Fuzz target: the calculation. Any cell texts, any column widths, both calculation modes, the
// display text of every cell and both recalculations, the clean-up's question answered at once.
//
// Input: a first line of settings bytes, then one line a row (rows 1-150) of comma-separated
// cell texts, so that worksheet files serve as seeds behind a settings line. Settings bytes:
// flags (1 calculation off, 2 clean-up recalculation, 4 raw widths, 8 an edit), the seven
// widths (raw: the byte as a signed number, 7Fh and 80h the int32 extremes; otherwise 1..40),
// the edited cell's column and row, and the edit's text after them.
#include <algorithm>
#include <array>
#include <climits>

#include "calc/display_text.h"
#include "calc/evaluate.h"
#include "calc/recalc.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "core/to_index.h"
#include "fuzz/fuzz_support.h"

namespace {

int32_t width_from_byte(uint8_t b, bool raw) {
  if (!raw) return b % MAX_COLUMN_WIDTH + 1;
  if (b == 0x7F) return INT32_MAX;
  if (b == 0x80) return INT32_MIN;
  return static_cast<int8_t>(b);
}

void fill_row(int row, std::string_view line) {
  ByteReader fields(line);
  for (int col = 1; col <= COLUMN_COUNT && !fields.empty(); ++col)
    set_cell_text(col, row, fields.take_until(',').substr(0, CELL_TEXT_CAPACITY));
}

std::array<int32_t, COLUMN_COUNT * ROW_COUNT> all_values() {
  std::array<int32_t, COLUMN_COUNT * ROW_COUNT> values{};
  for (int col = 1; col <= COLUMN_COUNT; ++col)
    for (int row = 1; row <= ROW_COUNT; ++row)
      values[to_index((col - 1) * ROW_COUNT + row - 1)] = cell_value(col, row);
  return values;
}

// Every display text is exactly as wide as its column (brought into 1..40), but for the empty
// text of an invalid formula.
void check_display_texts() {
  for (int col = 1; col <= COLUMN_COUNT; ++col) {
    auto width = static_cast<size_t>(std::clamp(column_width(col), 1, MAX_COLUMN_WIDTH));
    for (int row = 1; row <= ROW_COUNT; ++row) {
      DisplayText shown = cell_display_text(col, row);
      bool invalid =
          is_formula(cell_text(col, row)) && app.calc_mode && !evaluate_formula(col, row);
      if (shown.size() != width && !(shown.empty() && invalid))
        fuzz_fail("display text of a cell is not its column's width");
      if (app.current_col != 1 || app.current_row != 1)
        fuzz_fail("a display text moved the current cell");
    }
  }
}

// The same texts recalculated twice give the same values.
void check_recalculation_repeats() {
  recalculate_all();
  auto first = all_values();
  recalculate_all();
  if (all_values() != first) fuzz_fail("a second recalculation changed values");
}

// An edit either stays or is undone to the text before it.
void check_edit(int col, int row, std::string_view text) {
  app.current_col = col;
  app.current_row = row;
  undo_text.set(cell_text(col, row));
  undo_value = cell_value(col, row);
  std::string before(cell_text(col, row));
  set_cell_text(col, row, text.substr(0, CELL_TEXT_CAPACITY));
  recalculate_after_edit(col, row);
  std::string_view after = cell_text(col, row);
  if (after != before && after != text.substr(0, CELL_TEXT_CAPACITY))
    fuzz_fail("an edit left neither the new text nor the old one");
  if (app.current_col != col || app.current_row != row)
    fuzz_fail("the recalculation after an edit moved the current cell");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ByteReader input(data, size);
  std::string_view settings = input.take_until('\n');
  ByteReader settings_bytes(settings);

  VirtualConsole console(25);
  TypingKeyboard keyboard({});
  fresh_program_state(console, keyboard);
  uint8_t flags = settings_bytes.take();
  for (int col = 1; col <= COLUMN_COUNT; ++col)
    set_column_width(col, width_from_byte(settings_bytes.take(9), flags & 4));
  int edit_col = settings_bytes.take() % COLUMN_COUNT + 1;
  int edit_row = settings_bytes.take() % ROW_COUNT + 1;
  std::string_view edit_text = settings.substr(std::min<size_t>(settings.size(), 10));
  for (int row = 1; row <= ROW_COUNT && !input.empty(); ++row)
    fill_row(row, input.take_until('\n'));

  app.calc_mode = !(flags & 1);
  if (flags & 2)
    recalculate_all_cleaning_up([](int, int) {});
  else
    recalculate_all();
  check_display_texts();
  check_recalculation_repeats();
  if (flags & 8) check_edit(edit_col, edit_row, edit_text);
  require_no_console_faults(console);
  return 0;
}
