// The batch runs (mta --print, --convert-to, --import): a worksheet loaded and calculated as the
// program loads it, then written out without the terminal, and the process's exit code.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "files/sheet_writer.h"

// What a stream takes of the writer's lines: Shift-JIS lines in the locale's encoding
// (drawn for the terminal) with LF, the writer's own Shift-JIS bytes with CR LF as the menu
// commands write them, the lines of a writer of UTF-8 as they are with LF, or those lines for a
// terminal, each control character as the mark that the screen and --print show for it (a
// cell's ESC or BEL would otherwise act on the terminal: set its title, its clipboard).
enum class OutputBytes { Locale, ShiftJis, Utf8, Utf8ForTerminal };

// Empty when the stream took everything written to it, flushed; else why not (as strerror says).
std::string flush_outcome(FILE *stream);

// The writer's lines into an open stream (standard output, a host file), in the form that bytes
// says. The first line that the stream does not take ends the writing; finish flushes and gives
// the outcome: empty, or the reason of the first failure. The stream stays open.
class StreamLineSink final : public LineSink {
public:
  StreamLineSink(FILE *stream, OutputBytes bytes) : stream_(stream), bytes_(bytes) {}
  void put_line(std::string_view line) override;
  std::string finish();

private:
  FILE *stream_;
  OutputBytes bytes_;
  std::string error_;
};

struct BatchReportRequest {
  std::string file; // as given on the command line, in the locale's encoding
  SheetWriter writer;
  OutputBytes bytes = OutputBytes::Locale;
};

// 0 when the lines were written; 1 when the file could not be loaded (its error text goes to
// standard error) or standard output could not take them.
int run_batch_report(const BatchReportRequest &request);

// What a batch run does with the loaded, calculated sheet, given the loaded file's host path; it
// says on standard error what went wrong and returns whether it succeeded.
using BatchOutput = std::function<bool(const std::string &host_path)>;
// FILE loaded in a run of its own on a virtual console, the invalid formulas cleared (each noted
// on standard error), then the output: 0 when it succeeded, 1 when it failed or the file could not
// be loaded (its error text goes to standard error). A FILE that the command line refuses (UTF-8
// text with a byte order mark) is not loaded.
int run_batch(const std::string &file, const BatchOutput &output);

// A run of its own without a load, for work on the sheet and the DOS names (the import, the
// names of the files to convert): what body returns, 1 after a fatal stop, reported under the
// name file.
int run_batch_without_load(const std::string &file, const std::function<int()> &body);

// Text on standard output, flushed: false, with "mta: write error: ..." on standard error, when
// standard output could not take it all (a full disk, a closed pipe, /dev/full).
bool write_to_standard_output(std::string_view text);

// "mta: FILE: reason" on standard error (the reason in the locale's character set).
void report_failure(const std::string &file, const std::string &reason);
