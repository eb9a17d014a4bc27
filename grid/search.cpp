// Searching the cells' stored texts downwards or upwards in reading order for the search word,
// from the cell after (or before) the current one, without wrapping; with the two prompts.
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_state.h"
#include "core/sheet.h"
#include "core/sjis.h"
#include "grid/navigation.h"

StrVar<40> search_word;
const ResetEachRun search_word_each_run(search_word);

namespace {

constexpr int CELL_COUNT = COLUMN_COUNT * ROW_COUNT;

// Cells are numbered 0..1049 in reading order: A1, B1, ..., G1, A2, ...
int reading_index() { return (app.current_row - 1) * COLUMN_COUNT + app.current_col - 1; }

bool matches(int index) {
  return sjis::find(cell_text(index % COLUMN_COUNT + 1, index / COLUMN_COUNT + 1), search_word) > 0;
}

void go_to_cell(int index) {
  app.current_col = index % COLUMN_COUNT + 1;
  app.cursor_left_edge = separator_column(app.current_col - 1);
  go_to_row(index / COLUMN_COUNT + 1);
}

void search_from(int step) {
  for (int i = reading_index() + step; i >= 0 && i < CELL_COUNT; i += step) {
    if (!matches(i)) continue;
    go_to_cell(i);
    return;
  }
  locate(message_line(), 72);
  put_text("該当なし!"_sj);
  pause(MESSAGE_PAUSE);
}

// A cancelled or empty entry keeps the search word; 実行 alone repeats it.
void search_prompt(std::string_view label, void (*search)()) {
  message(label);
  bool cancelled = edit_line(search_word, PROMPT_ANSWER_POSITION);
  if (cancelled || app.input_buffer.empty()) return;
  search_word.set(app.input_buffer);
  search();
}

} // namespace

void search_down() { search_from(1); }
void search_up() { search_from(-1); }
void search_down_prompt() { search_prompt("  ↓検索語?＞"_sj, search_down); }
void search_up_prompt() { search_prompt("  ↑検索語?＞"_sj, search_up); }
