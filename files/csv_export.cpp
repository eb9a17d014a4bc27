// The calculated sheet as UTF-8 CSV: the cells row by row, evaluated as the report walks them.
#include <algorithm>
#include <vector>

#include "calc/display_text.h"
#include "core/cp932.h"
#include "core/sheet.h"
#include "files/csv.h"
#include "files/sheet_writer.h"

namespace {

// Writes the rectangle from A1 to the last row and column that hold text, one CSV record per row.
// The extent is measured first, so that all records have equally many fields. A sheet without
// texts writes no line.
struct Extent {
  int cols = 0;
  int rows = 0;
};

Extent texts_extent() {
  Extent extent;
  for (int row = 1; row <= ROW_COUNT; ++row)
    for (int col = 1; col <= COLUMN_COUNT; ++col)
      if (!cell_text(col, row).empty()) {
        // Rows ascend, so the latest one found is the largest; columns restart per row and need
        // max.
        extent.rows = row;
        extent.cols = std::max(extent.cols, col);
      }
  return extent;
}

void write_records(Extent extent, LineSink &sink) {
  std::vector<std::string> fields;
  for (int row = 1; row <= extent.rows; ++row) {
    fields.clear();
    for (int col = 1; col <= extent.cols; ++col)
      fields.push_back(cp932::to_utf8(cell_value_text(col, row)));
    sink.put_line(csv::record(fields));
  }
}

void write_csv(LineSink &sink) { write_records(texts_extent(), sink); }

} // namespace

SheetWriter csv_writer() { return write_csv; }
