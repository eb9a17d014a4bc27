// --import: a CSV (a file, or standard input for -) read in one pass into the sheet of a batch
// run as if typed, or a workbook's sheet (app/import_workbook.cpp), and written as a worksheet
// with the labels in quotes, which keeps a text's quotes; nothing is written when any field does
// not fit.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

#include "app/batch_report.h"
#include "app/command_files.h"
#include "app/convert.h"
#include "core/app_state.h"
#include "core/cp932.h"
#include "core/error_output.h"
#include "core/messages.h"
#include "dos/dos.h"
#include "exchange/csv_import.h"
#include "exchange/workbook_reader.h"
#include "files/sheet_writer.h"

namespace {

constexpr const char *STANDARD_INPUT = "-";

// Why WORKSHEET cannot be written; empty when it can.
std::string worksheet_refusal(const ImportRequest &request, const FileArgument &argument) {
  if (argument.kind == ArgumentKind::ExistingFile && !request.force)
    return formatted(tr("%s: exists; --force replaces it"), request.worksheet.c_str());
  if (argument.kind == ArgumentKind::ExistingFile) return "";
  return refusal(request.worksheet, argument);
}

// The CSV as messages name it.
std::string csv_name(const ImportRequest &request) {
  return request.source == STANDARD_INPUT ? tr("standard input") : request.source;
}

// The sheet from the CSV; false, said on standard error, when it does not fit or cannot be read.
bool imported(const ImportRequest &request, int fd) {
  CsvImport result = import_csv(csv::descriptor_source(fd), request.encoding);
  if (result.refusal) report_failure(csv_name(request), describe(*result.refusal));
  if (result.read_error != 0) report_failure(csv_name(request), std::strerror(result.read_error));
  if (result.refusal || result.read_error != 0) return false;
  for (const CellMessage &note : result.notes) report_failure(csv_name(request), describe(note));
  return true;
}

// fill brings the data into the sheet, or says why not on standard error and returns false.
int import_into(const ImportRequest &request, const std::function<bool()> &fill) {
  FileArgument argument =
      resolve_file_argument(request.worksheet, cp932::from_locale(request.worksheet));
  if (std::string refused = worksheet_refusal(request, argument); !refused.empty()) {
    write_error_line(refused);
    return 1;
  }
  if (!fill()) return 1;
  if (write_output_file(argument.dos_path, worksheet_writer(IMPORTED_WORKSHEET_FORMAT)) !=
      FileOutcome::Written) {
    report_failure(request.worksheet, message_for_locale(error_text.str()));
    return 1;
  }
  return 0;
}

} // namespace

int run_import(const ImportRequest &request) {
  bool from_standard_input = request.source == STANDARD_INPUT;
  bool workbook = !from_standard_input && file_looks_like_workbook(request.source);
  if (workbook && request.encoding != CsvEncoding::Detect) {
    write_error_line(formatted(tr("%s: --encoding is for a CSV; a workbook's texts are Unicode"),
                               request.source.c_str()));
    return 1;
  }
  if (workbook)
    return run_batch_without_load(request.worksheet, [&] {
      return import_into(request, [&] {
        return fill_from_workbook(request.source, request.sheet, "--import of a workbook");
      });
    });
  if (!request.sheet.empty()) {
    write_error_line(formatted(tr("%s: --sheet names a workbook's sheet; this is no workbook"),
                               csv_name(request).c_str()));
    return 1;
  }
  int fd = from_standard_input ? STDIN_FILENO : open(request.source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    report_failure(request.source, std::strerror(errno));
    return 1;
  }
  int code = run_batch_without_load(request.worksheet, [&] {
    return import_into(request, [&] { return imported(request, fd); });
  });
  if (!from_standard_input) close(fd);
  return code;
}
