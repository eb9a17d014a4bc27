// The batch runs (mta --print): a worksheet loaded and calculated as the program loads it, then
// written out without the terminal, and the process's exit code.
#pragma once

#include <functional>
#include <string>

#include "files/sheet_writer.h"

struct BatchReportRequest {
  std::string file; // as given on the command line, in the locale's encoding
  SheetWriter writer;
  bool sjis = false; // the writer's own Shift-JIS bytes with CR LF, not the locale's encoding
};

// 0 when the lines were written; 1 when the file could not be loaded (its error text goes to
// standard error) or standard output could not take them.
int run_batch_report(const BatchReportRequest &request);

// What a batch run does with the loaded, calculated sheet; it says on standard error what went
// wrong and returns whether it succeeded.
using BatchOutput = std::function<bool()>;
// FILE loaded in a run of its own on a virtual console, the invalid formulas cleared (each noted
// on standard error), then the output: 0 when it succeeded, 1 when it failed or the file could not
// be loaded (its error text goes to standard error).
int run_batch(const std::string &file, const BatchOutput &output);
