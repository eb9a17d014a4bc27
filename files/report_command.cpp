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

// Returns whether the user chose a kind: [K] framed, [N] plain.
bool choose_kind(ReportForm &form) {
  std::optional<KeyCode> kind =
      choose_from_menu("  テキスト出力  [K]罫線で囲む  [N]囲まない"_sj, 2);
  form = kind == 'K' ? ReportForm::Framed : ReportForm::Plain;
  return kind.has_value();
}

// The name of the report in app.input_buffer; returns whether one was given and may be written.
bool ask_file_name() {
  message("  出力ﾌｧｲﾙ?＞"_sj);
  std::string initial(split_path(app.current_file_name).directory);
  if (edit_line(initial, PROMPT_ANSWER_POSITION) || app.input_buffer.empty()) return false;
  return confirm_overwrite();
}

// A file that was created counts as written even when closing it failed, after its error.
bool write_report(ReportForm form) {
  CommandDirectoryAction one_listing;
  if (!ask_file_name()) return false;
  std::string name = app.input_buffer.str();
  show_busy();
  FileOutcome outcome = write_output_file(name, report_writer(form));
  if (outcome != FileOutcome::Written) show_last_error();
  return outcome != FileOutcome::NotCreated;
}

} // namespace

bool write_text_report() {
  app.file_menu_item = 2;
  ReportForm form = ReportForm::Plain;
  if (!choose_kind(form)) return false;
  bool written = write_report(form);
  redraw_window();
  return written;
}
