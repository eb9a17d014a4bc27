// The sheet written out in a format, apart from where its bytes go.
//
// A writer gives the lines of the calculated sheet in one format, in order, each without its line
// end, to a LineSink. The sink decides where the lines go and how each ends: the DOS output block
// with CR LF for the files that the save and the [T] report write (write_output_file below),
// standard output for mta --print (the locale's encoding and LF, the bytes and CR LF under --sjis,
// UTF-8 as it is under --csv) and a host file for --convert-to csv, both through the one stream
// sink of app/batch_report.h, a vector for a test (lines_of). The caller chooses the format and
// passes it: no writer reads a setting of the UI, asks the user or moves the cell cursor; a writer
// reads the sheet (its texts, widths and used extent) and the calculation mode, as the grid shows
// them.
//
// Adding a format that is a stream of lines, as the CSV was: its function
// void write_xxx(LineSink &) in a file of its own (the CSV's is exchange/csv_export.cpp, with the
// rest of the exchange with other tools), and a SheetWriter made of it, which a menu command writes
// through write_output_file, mta --print to standard output (the option that chooses it is one row
// of the options table in app/cli.cpp) and --convert-to to a file (a row of TARGET_FORMATS in
// app/convert.cpp). Lines that are not Shift-JIS must not be converted again by the standard-output
// sink: the request of a writer of another encoding says so (OutputBytes::Utf8 for the CSV).
//
// A format that makes a whole file rather than lines (a workbook) is no SheetWriter: it is a
// function of the same calculated sheet that writes one host file itself, and run_batch
// (app/batch_report.h) loads and calculates each FILE in a run of its own before calling it, as it
// does for --print.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where a writer's lines go.
class LineSink {
public:
  // One line, without its end. A sink that fails keeps its error and takes the lines after it
  // without writing them; whoever made it asks it for the outcome at the end.
  virtual void put_line(std::string_view line) = 0;

protected:
  ~LineSink() = default;
};

// The lines of the sheet in one format, given to the sink in order.
using SheetWriter = std::function<void(LineSink &sink)>;

// The data output formats of the worksheet file, numbered as the environment menu offers them:
// every field in quotes ("12","品名"), no quotes (12,品名), quotes around every field that is not
// a number (12,"品名"). An empty field has no quotes in any of them. After the rows of the used
// extent comes the width line "※列幅 10 10 10 10 10 10 10".
enum class WorksheetFormat { QuotedAll = 1, Bare = 2, QuotedLabels = 3 };
SheetWriter worksheet_writer(WorksheetFormat format);

// The two forms of the text report: every used row as the grid shows it, odd column widths raised
// by one, the columns separated by one blank (Plain) or framed with the ruled lines of row 86h
// (Framed). The sheet's widths are the same afterwards.
enum class ReportForm { Plain, Framed };
SheetWriter report_writer(ReportForm form);

// The lines a writer gives, collected.
std::vector<std::string> lines_of(const SheetWriter &writer);

// Writes the lines to the DOS file named (each ended by CR LF) through the output block, which
// replaces the file only when everything was written: Written, or NotCreated (no line was made,
// the file is as it was) or NotClosed (a write or the close failed), error_text saying why.
enum class FileOutcome { Written, NotCreated, NotClosed };
FileOutcome write_output_file(std::string_view name, const SheetWriter &writer);
