// The exchange with other tools on the command line: --convert-to FORMAT [--outdir DIR] FILE...
// and --import CSV WORKSHEET [--encoding cp932|utf-8] [--force].
#pragma once

#include <string>
#include <vector>

#include "files/csv_import.h"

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
  std::string csv_file;  // a host path, or - for standard input
  std::string worksheet; // named as the program's FILE
  bool force = false;    // an existing WORKSHEET is replaced
  CsvEncoding encoding = CsvEncoding::Detect;
};

// Writes the worksheet from the CSV, read in one pass, or refuses with the row and column where
// it does not fit, writing nothing; the characters imported as others are named on standard
// error. 0 when written, 1 otherwise.
int run_import(const ImportRequest &request);
