// The round trip of a worksheet file through two program runs.
#include "tests/support/round_trip.h"

#include <array>
#include <vector>

#include "core/app_state.h"
#include "core/sheet.h"
#include "core/to_index.h"
#include "exchange/worksheet_text.h"
#include "files/sheet_writer.h"
#include "tests/support/scenario.h"

namespace {

constexpr int MAX_PROMPTS = COLUMN_COUNT * ROW_COUNT; // a clean-up prompt for each cell at most

struct LoadedSheet {
  std::vector<std::string> texts; // row by row
  std::array<int, COLUMN_COUNT> widths{};
};

struct LoadWatch {
  Scenario &s;
  std::string then; // typed once the worksheet shows
  int format;
  LoadedSheet sheet;
  bool shown = false;
  int prompts = 0;
};

// Until the main loop shows its key legend (start-up leaves it blank), the keys asked for are the
// load's clean-up prompts, each answered by 実行.
void before_key(void *context) {
  auto &w = *static_cast<LoadWatch *>(context);
  if (w.shown) return;
  if (w.s.console.key_legend().find_first_not_of(' ') == std::string::npos) {
    if (++w.prompts <= MAX_PROMPTS) w.s.keys.type("<Enter>");
    return;
  }
  w.shown = true;
  for (int row = 1; row <= ROW_COUNT; ++row)
    for (int col = 1; col <= COLUMN_COUNT; ++col) w.sheet.texts.emplace_back(cell_text(col, row));
  for (int col = 1; col <= COLUMN_COUNT; ++col)
    w.sheet.widths[to_index(col - 1)] = column_width(col);
  app.data_output_format = w.format;
  w.s.keys.type(w.then);
}

// Loads the bytes as the command line's worksheet, then types then; the saved file's bytes, when
// then saves one, in saved.
LoadedSheet load(std::string_view bytes, std::string then, int format, std::string &saved) {
  Scenario s;
  s.write_file("FIRST.CSV", bytes);
  LoadWatch watch{s, std::move(then), format, {}};
  s.keys.before_key = before_key;
  s.keys.before_key_context = &watch;
  s.run("", "FIRST.CSV");
  if (s.exists("AGAIN.CSV")) saved = s.read_file("AGAIN.CSV");
  return watch.sheet;
}

bool has_edge_quote(const std::string &text) {
  return !text.empty() && (text.front() == '"' || text.back() == '"');
}

std::string cell_name(size_t index) {
  return std::string(1, static_cast<char>('A' + index % COLUMN_COUNT)) +
         std::to_string(index / COLUMN_COUNT + 1);
}

} // namespace

std::string round_trip_failure(std::string_view file_bytes, int data_output_format) {
  std::string saved, unused;
  const std::string save = "<Esc>FS<BS><BS><BS><BS><BS><BS><BS><BS><BS><BS>AGAIN.CSV<Enter>";
  LoadedSheet first = load(file_bytes, save, data_output_format, saved);
  if (first.texts.empty()) return "the worksheet never showed";
  if (saved.empty()) return "the loaded sheet was not saved";
  LoadedSheet second = load(saved, "", data_output_format, unused);
  if (second.texts.empty()) return "the saved worksheet never showed";
  for (size_t i = 0; i < first.texts.size(); ++i) {
    if (data_output_format == 2 && has_edge_quote(first.texts[i])) continue;
    if (first.texts[i] != second.texts[i])
      return "format " + std::to_string(data_output_format) + ": " + cell_name(i) + " \"" +
             first.texts[i] + "\" loads back as \"" + second.texts[i] + "\"";
  }
  if (first.widths != second.widths) return "the widths load back differently";
  return "";
}

std::vector<std::string> loaded_texts(std::string_view file_bytes) {
  std::string unused;
  return load(file_bytes, "", 2, unused).texts;
}

std::string imported_sheet_failure() {
  std::vector<std::string> imported;
  for (int row = 1; row <= ROW_COUNT; ++row)
    for (int col = 1; col <= COLUMN_COUNT; ++col) imported.emplace_back(cell_text(col, row));
  std::string file;
  for (const std::string &line : lines_of(worksheet_writer(IMPORTED_WORKSHEET_FORMAT)))
    file += line + "\r\n";
  std::vector<std::string> loaded = loaded_texts(file);
  if (loaded.empty()) return "the imported worksheet never showed";
  for (size_t i = 0; i < imported.size(); ++i)
    if (loaded[i] != imported[i])
      return "cell " + std::to_string(i) + " \"" + imported[i] + "\" loads back as \"" + loaded[i] +
             "\"";
  return "";
}
