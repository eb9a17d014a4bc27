// The save of the file menu's [S] and the quit menu's [W]: the name, the overwrite question, and
// the worksheet written in the data output format of the settings (files/worksheet_lines.cpp),
// CR LF, nothing after the last line.
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "dos/dos.h"
#include "files/sheet_writer.h"
#include "files/worksheet.h"
#include "grid/grid.h"

namespace {

// The name to save under into input_buffer; false when the prompt was cancelled or left empty.
bool take_file_name(bool from_exit_menu) {
  if (from_exit_menu && !app.current_file_name.empty())
    return app.input_buffer.set(app.current_file_name);
  message("  保存ﾌｧｲﾙ?＞"_sj);
  return !edit_line(app.current_file_name, PROMPT_ANSWER_POSITION) && !app.input_buffer.empty();
}

// The setting's number is the format's.
WorksheetFormat chosen_format() { return static_cast<WorksheetFormat>(app.data_output_format); }

} // namespace

bool save_worksheet(bool from_exit_menu) {
  CommandDirectoryAction one_listing;
  if (!take_file_name(from_exit_menu) || !confirm_overwrite()) return false;
  show_busy();
  if (write_output_file(app.input_buffer, worksheet_writer(chosen_format())) !=
      FileOutcome::Written) {
    show_last_error();
    return false;
  }
  redraw_window();
  return true;
}
