// Saving the worksheet: rows 1 to R of columns 1 to C of the used extent, one line a row, fields
// quoted by the data output format, then the width line. CR LF, nothing after the last line.
#include "calc/number.h"
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "core/sjis.h"
#include "dos/dos.h"
#include "files/worksheet.h"
#include "grid/grid.h"

namespace {

bool is_quoted(std::string_view text) {
  if (app.data_output_format == 1) return true;
  return app.data_output_format == 3 && !is_numeric_text(text);
}

std::string field(int col, int row) {
  std::string_view text = cell_text(col, row);
  if (text.empty() || !is_quoted(text)) return std::string(text);
  return "\"" + std::string(text) + "\"";
}

void write_data_lines() {
  LineBuffer line;
  for (int row = 1; row <= sheet.used_extent.row; ++row) {
    line.clear();
    for (int col = 1; col <= sheet.used_extent.col; ++col) {
      line.append(field(col, row));
      if (col < sheet.used_extent.col) line.append(",");
    }
    write_line(output_block, line);
  }
}

void write_width_line() {
  std::string line = "※列幅"_sj;
  for (int col = 1; col <= COLUMN_COUNT; ++col) line += " " + format_number(column_width(col));
  write_line(output_block, line);
}

// The name to save under into input_buffer; false when the prompt was cancelled or left empty.
bool take_file_name(bool from_exit_menu) {
  if (from_exit_menu && !app.current_file_name.empty())
    return app.input_buffer.set(app.current_file_name);
  message("  保存ﾌｧｲﾙ?＞"_sj);
  return !edit_line(app.current_file_name, PROMPT_ANSWER_POSITION) && !app.input_buffer.empty();
}

bool write_worksheet_file() {
  if (!create_file(output_block, app.input_buffer, FILE_BUFFER_SIZE)) return false;
  write_data_lines();
  write_width_line();
  return close_file(output_block);
}

} // namespace

bool save_worksheet(bool from_exit_menu) {
  CommandDirectoryAction one_listing;
  if (!take_file_name(from_exit_menu) || !confirm_overwrite()) return false;
  show_busy();
  update_used_extent();
  if (!write_worksheet_file()) {
    show_last_error();
    return false;
  }
  redraw_window();
  return true;
}
