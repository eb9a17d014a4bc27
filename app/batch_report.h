// The batch report (mta --print): a worksheet loaded and calculated as the program loads it, its
// text report or its CSV written to standard output, and the process's exit code, without the
// terminal.
#pragma once

#include <string>

struct BatchReportRequest {
  std::string file; // as given on the command line, in the locale's encoding
  bool framed = false;
  bool sjis = false; // the report's own Shift-JIS bytes with CR LF
  bool csv = false;  // the values as UTF-8 CSV, as --convert-to csv writes them
};

// 0 when the report was written; 1 when the file could not be loaded (its error text goes to
// standard error) or standard output could not take the report.
int run_batch_report(const BatchReportRequest &request);
