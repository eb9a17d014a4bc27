// The [T] command of the file menu: the kind of report, the file name with the overwrite question,
// and the report written through the output block.
#include <string>

#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "dos/dos.h"
#include "files/report.h"
#include "files/sheet_writer.h"
#include "files/worksheet.h"
#include "grid/grid.h"

namespace {

constexpr int FILE_PROMPT_POSITION = 14;
const int KIND_POSITIONS[4] = {18, 33, 33, 33};
const KeyCode KIND_KEYS[4] = {'K', 'N', 'N', 'N'};

// Returns whether the user chose a kind: [K] framed, [N] plain.
bool choose_kind(ReportForm &form) {
  message("  テキスト出力  [K]罫線で囲む  [N]囲まない"_sj);
  choose_item(1, 2, 2, message_line(), KIND_POSITIONS, KIND_KEYS);
  form = app.last_key == 'K' ? ReportForm::Framed : ReportForm::Plain;
  return !is_cancel_key();
}

// The name of the report in app.input_buffer; returns whether one was given and may be written.
bool ask_file_name() {
  message("  出力ﾌｧｲﾙ?＞"_sj);
  std::string initial(split_path(app.current_file_name).directory);
  if (edit_line(initial, FILE_PROMPT_POSITION) || app.input_buffer.empty()) return false;
  return confirm_overwrite();
}

// A file that was created counts as written even when closing it failed, after its error.
void write_report(ReportForm form) {
  CommandDirectoryAction one_listing;
  bool named = ask_file_name();
  clear_last_key();
  if (!named) return;
  std::string name = app.input_buffer.str();
  show_busy();
  FileOutcome outcome = write_output_file(name, report_writer(form));
  if (outcome != FileOutcome::Written) show_last_error();
  if (outcome != FileOutcome::NotCreated) app.last_key = 27;
}

} // namespace

void write_text_report() {
  app.file_menu_item = 2;
  ReportForm form = ReportForm::Plain;
  if (!choose_kind(form)) return clear_last_key();
  write_report(form);
  redraw_window();
}
