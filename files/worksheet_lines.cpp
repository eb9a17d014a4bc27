// The lines of the worksheet file: rows 1 to R of columns 1 to C of the used extent, one line a
// row, the fields quoted by the data output format, then the width line.
#include <string>

#include "calc/number.h"
#include "core/sheet.h"
#include "core/sjis.h"
#include "files/sheet_writer.h"

namespace {

bool is_quoted(WorksheetFormat format, std::string_view text) {
  if (format == WorksheetFormat::QuotedAll) return true;
  return format == WorksheetFormat::QuotedLabels && !is_numeric_text(text);
}

std::string field(WorksheetFormat format, int col, int row) {
  std::string_view text = cell_text(col, row);
  if (text.empty() || !is_quoted(format, text)) return std::string(text);
  return "\"" + std::string(text) + "\"";
}

void write_data_lines(WorksheetFormat format, LineSink &sink) {
  std::string line;
  for (int row = 1; row <= sheet.used_extent.row; ++row) {
    line.clear();
    for (int col = 1; col <= sheet.used_extent.col; ++col) {
      line += field(format, col, row);
      if (col < sheet.used_extent.col) line += ",";
    }
    sink.put_line(line);
  }
}

void write_width_line(LineSink &sink) {
  std::string line = "※列幅"_sj;
  for (int col = 1; col <= COLUMN_COUNT; ++col) line += " " + format_number(column_width(col));
  sink.put_line(line);
}

} // namespace

SheetWriter worksheet_writer(WorksheetFormat format) {
  return [format](LineSink &sink) {
    update_used_extent();
    write_data_lines(format, sink);
    write_width_line(sink);
  };
}
