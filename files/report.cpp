// The text report's lines: the used part of the sheet, cell by cell as the grid shows it, framed
// with the ruled-line codes of row 86h or in columns separated by one blank.
#include <array>

#include "calc/display_text.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "core/to_index.h"
#include "files/sheet_writer.h"

namespace {

// The pieces of one kind of line: its ends, the piece between two columns, the horizontal piece
// (rule lines only).
struct LinePieces {
  std::string_view left, horizontal, junction, right;
};

constexpr LinePieces TOP_LINE = {"\x86\xBF", "\x86\xC3", "\x86\xD5", "\x86\xC0"};
constexpr LinePieces MIDDLE_LINE = {"\x86\xD3", "\x86\xE3", "\x86\xE9", "\x86\xD7"};
constexpr LinePieces BOTTOM_LINE = {"\x86\xC1", "\x86\xC3", "\x86\xD1", "\x86\xC2"};
constexpr LinePieces FRAMED_DATA_LINE = {"\x86\xC4", "", "\x86\xE4", "\x86\xC4"};
constexpr LinePieces PLAIN_DATA_LINE = {"", "", " ", ""};

// Each column an even number of display columns wide, as the two-column pieces need.
void widen_odd_columns() {
  for (int c = 1; c <= COLUMN_COUNT; ++c)
    if (column_width(c) % 2 != 0) set_column_width(c, column_width(c) + 1);
}

std::string rule_line(const LinePieces &pieces, int columns) {
  std::string line(pieces.left);
  bool any = false;
  for (int c = 1; c <= columns; ++c) {
    if (column_width(c) == 0) continue;
    for (int i = 0; i < column_width(c) / 2; ++i) line += pieces.horizontal;
    line += pieces.junction;
    any = true;
  }
  if (any) line.resize(line.size() - pieces.junction.size());
  return line += pieces.right;
}

std::string data_line(const LinePieces &pieces, int row, int columns) {
  std::string line(pieces.left);
  for (int c = 1; c <= columns; ++c) {
    line += cell_display_text(c, row);
    if (c < columns) line += pieces.junction;
  }
  return line += pieces.right;
}

void write_lines(ReportForm form, LineSink &sink) {
  bool framed = form == ReportForm::Framed;
  update_used_extent();
  int rows = sheet.used_extent.row;
  int columns = sheet.used_extent.col;
  if (framed) sink.put_line(rule_line(TOP_LINE, columns));
  for (int r = 1; r <= rows; ++r) {
    sink.put_line(data_line(framed ? FRAMED_DATA_LINE : PLAIN_DATA_LINE, r, columns));
    if (framed && r < rows) sink.put_line(rule_line(MIDDLE_LINE, columns));
  }
  if (framed) sink.put_line(rule_line(BOTTOM_LINE, columns));
}

// The lines are made with the odd widths raised, which the sheet gets back afterwards.
void write_report(ReportForm form, LineSink &sink) {
  std::array<int32_t, COLUMN_COUNT> saved_widths;
  for (int c = 1; c <= COLUMN_COUNT; ++c) saved_widths[to_index(c - 1)] = column_width(c);
  widen_odd_columns();
  write_lines(form, sink);
  for (int c = 1; c <= COLUMN_COUNT; ++c) set_column_width(c, saved_widths[to_index(c - 1)]);
}

} // namespace

SheetWriter report_writer(ReportForm form) {
  return [form](LineSink &sink) { write_report(form, sink); };
}
