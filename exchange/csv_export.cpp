// The calculated sheet as UTF-8 CSV: the cells row by row, evaluated as the report walks them,
// labels that other spreadsheets would read as formulas marked with an apostrophe.
#include <algorithm>
#include <vector>

#include "calc/display_text.h"
#include "core/cp932.h"
#include "core/sheet.h"
#include "exchange/csv.h"
#include "exchange/csv_export.h"

namespace {

struct Extent {
  int cols = 0;
  int rows = 0;
};

Extent texts_extent() {
  Extent extent;
  for (int row = 1; row <= ROW_COUNT; ++row)
    for (int col = 1; col <= COLUMN_COUNT; ++col)
      if (!cell_text(col, row).empty()) {
        extent.rows = row;
        extent.cols = std::max(extent.cols, col);
      }
  return extent;
}

// A number as other spreadsheets read one: a minus, digits and at most one decimal point.
bool is_number(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  if (std::count(text.begin(), text.end(), '.') > 1) return false;
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// Another spreadsheet takes these first characters for a formula, a command, or (the apostrophe)
// its own mark of a text: the field gets an apostrophe in front, so it opens as the text it is.
std::string as_field(std::string text) {
  constexpr std::string_view FORMULA_STARTS = "=+-@\t\r'";
  bool marked = !text.empty() && FORMULA_STARTS.find(text.front()) != std::string_view::npos &&
                !is_number(text);
  return marked ? "'" + text : text;
}

void write_records(Extent extent, LineSink &sink) {
  std::vector<std::string> fields;
  for (int row = 1; row <= extent.rows; ++row) {
    fields.clear();
    for (int col = 1; col <= extent.cols; ++col)
      fields.push_back(as_field(cp932::to_utf8(cell_value_text(col, row))));
    sink.put_line(csv::record(fields));
  }
}

void write_csv(LineSink &sink) { write_records(texts_extent(), sink); }

} // namespace

SheetWriter csv_writer() { return write_csv; }
