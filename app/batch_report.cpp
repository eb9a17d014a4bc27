// The batch report: the worksheet loaded in a batch run, then the report lines on standard output,
// in the locale's encoding or as the Shift-JIS bytes that [T] writes, or the sheet's CSV.
#include "app/batch_report.h"

#include "app/batch_run.h"
#include "files/csv_sheet.h"
#include "files/report.h"

namespace {

std::string report_text(const BatchReportRequest &request) {
  if (request.csv) return sheet_as_csv();
  std::string out;
  for (const std::string &line : report_lines(request.framed))
    out += request.sjis ? line + "\r\n" : for_locale(line, true) + "\n";
  return out;
}

} // namespace

int run_batch_report(const BatchReportRequest &request) {
  return in_batch_run(request.file, [&] {
    std::string host_path;
    if (!load_for_batch(request.file, host_path)) return 1;
    bool written = write_standard_output(report_text(request));
    return finish_standard_output() && written ? 0 : 1;
  });
}
