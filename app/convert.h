// The exchange with other tools on the command line: --convert-to FORMAT [--outdir DIR] FILE...
// and --import CSV|BOOK WORKSHEET [--encoding cp932|utf-8] [--sheet NAME] [--force].
#pragma once

#include <string>
#include <vector>

#include "exchange/csv_import.h"

struct ConvertRequest {
  std::string format; // a name of format_names()
  std::string outdir; // empty: the current directory
  std::vector<std::string> files;
};

// The formats --convert-to knows, "csv" and the rest, separated by commas.
std::string format_names();
bool is_format_name(const std::string &name);

// Writes DIR/STEM.EXT for each FILE; a FILE that fails is reported on standard error and the
// others are still converted. 0 when all were converted, 1 otherwise.
int run_convert(const ConvertRequest &request);

struct ImportRequest {
  std::string source;    // a host path, or - for standard input: a CSV, or a workbook (xlsx,
                         // ods) by its content
  std::string worksheet; // named as the program's FILE
  bool force = false;    // an existing WORKSHEET is replaced
  CsvEncoding encoding = CsvEncoding::Detect;
  std::string sheet; // a workbook's sheet by its name; empty for the first
};

// Writes the worksheet from the CSV, read in one pass, or from the workbook, or refuses with the
// place where it does not fit, writing nothing; what was imported otherwise is named on standard
// error. 0 when written, 1 otherwise.
int run_import(const ImportRequest &request);

// The workbook's sheet into the sheet of a batch run; false after saying on standard error why
// not. Notes on what was converted go to standard error too.
bool fill_from_workbook(const std::string &source, const std::string &sheet_name,
                        const char *needed_by);
