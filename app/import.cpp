// --import: a UTF-8 CSV read whole, brought into the sheet of a batch run as if typed, and
// written as a worksheet in the program's start-up data output format; nothing is written when
// any field does not fit.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "app/batch_report.h"
#include "app/command_files.h"
#include "app/convert.h"
#include "core/app_state.h"
#include "core/cp932.h"
#include "core/error_output.h"
#include "dos/dos.h"
#include "files/csv_import.h"
#include "files/sheet_writer.h"

namespace {

// Why WORKSHEET cannot be written; empty when it can.
std::string worksheet_refusal(const ImportRequest &request, const FileArgument &argument) {
  if (argument.kind == ArgumentKind::ExistingFile && !request.force)
    return request.worksheet + ": exists; --force replaces it";
  if (argument.kind == ArgumentKind::ExistingFile) return "";
  return refusal(request.worksheet, argument);
}

int import_into(const ImportRequest &request, const std::string &text) {
  FileArgument argument =
      resolve_file_argument(request.worksheet, cp932::from_locale(request.worksheet));
  if (std::string refused = worksheet_refusal(request, argument); !refused.empty()) {
    write_error_line(refused);
    return 1;
  }
  if (std::optional<ImportRefusal> refused = import_csv(text)) {
    report_failure(request.csv_file, describe(*refused));
    return 1;
  }
  if (write_output_file(argument.dos_path, worksheet_writer(WorksheetFormat::Bare)) !=
      FileOutcome::Written) {
    report_failure(request.worksheet, message_for_locale(error_text.str()));
    return 1;
  }
  return 0;
}

} // namespace

int run_import(const ImportRequest &request) {
  std::string text;
  if (!read_whole_file(request.csv_file, text)) {
    report_failure(request.csv_file, std::strerror(errno));
    return 1;
  }
  return run_batch_without_load(request.worksheet, [&] { return import_into(request, text); });
}
