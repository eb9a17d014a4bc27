// The calculated sheet as UTF-8 CSV: the cells row by row, evaluated as the report walks them.
#include <algorithm>
#include <vector>

#include "calc/display_text.h"
#include "core/app_state.h"
#include "core/cp932.h"
#include "core/sheet.h"
#include "files/csv.h"
#include "files/sheet_writer.h"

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

void write_records(Extent extent, LineSink &sink) {
  std::vector<std::string> fields;
  for (int row = 1; row <= extent.rows; ++row) {
    fields.clear();
    for (int col = 1; col <= extent.cols; ++col) {
      app.current_col = col;
      app.current_row = row;
      fields.push_back(cp932::to_utf8(cell_value_text()));
    }
    sink.put_line(csv::record(fields));
  }
}

// The current cell is the same afterwards.
void write_csv(LineSink &sink) {
  int saved_col = app.current_col;
  int saved_row = app.current_row;
  write_records(texts_extent(), sink);
  app.current_col = saved_col;
  app.current_row = saved_row;
}

} // namespace

SheetWriter csv_writer() { return write_csv; }
