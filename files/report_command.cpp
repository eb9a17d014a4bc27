// The [T] command of the file menu: the kind of report, the file name with the overwrite question,
// and the report written through the output block.
#include <string>

#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "dos/dos.h"
#include "files/report.h"
#include "files/worksheet.h"
#include "grid/grid.h"

namespace {

// Returns whether the user chose a kind; framed is set for [K].
bool choose_kind(bool &framed) {
  std::optional<KeyCode> kind =
      choose_from_menu("  テキスト出力  [K]罫線で囲む  [N]囲まない"_sj, 2);
  framed = kind == 'K';
  return kind.has_value();
}

// The name of the report in app.input_buffer; returns whether one was given and may be written.
bool ask_file_name() {
  message("  出力ﾌｧｲﾙ?＞"_sj);
  std::string initial(split_path(app.current_file_name).directory);
  if (edit_line(initial, PROMPT_ANSWER_POSITION) || app.input_buffer.empty()) return false;
  return confirm_overwrite();
}

// Whether the file was created; an error while writing or closing it is shown, but the report
// still counts as written, as the lines before the error are in the file.
bool write_report(bool framed) {
  CommandDirectoryAction one_listing;
  if (!ask_file_name()) return false;
  std::string name = app.input_buffer.str();
  show_busy();
  if (!create_file(output_block, name, FILE_BUFFER_SIZE)) {
    show_last_error();
    return false;
  }
  for (const std::string &line : report_lines(framed)) write_line(output_block, line);
  if (!close_file(output_block)) show_last_error();
  return true;
}

} // namespace

bool write_text_report() {
  app.file_menu_item = 2;
  bool framed = false;
  if (!choose_kind(framed)) return false;
  bool written = write_report(framed);
  redraw_window();
  return written;
}
