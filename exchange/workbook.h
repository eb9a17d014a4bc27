// The calculated sheet as an Excel workbook: one sheet with the column widths, labels as strings,
// numbers as numbers, formulas live where another engine computes mta's value (calc/
// workbook_cells.h says where) and otherwise as values with the formula in a comment.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

struct WorkbookOutcome {
  bool written = false;
  std::string error;       // why not, when not written
  std::string failed_path; // the library's directory for temporary files when that failed
};

// Empty when workbooks can be written; else what the user is told (the library they need and its
// package).
std::string workbook_writer_missing();

// Writes the workbook to host_path (a new file; the caller renames it into place). The library's
// own messages on standard error are kept from it: the outcome says what failed. The sheet is
// named sheet_name (Shift-JIS), made fit for a sheet name; the workbook's times are created, so
// that the same sheet gives the same bytes. Runs one more pass over the sheet.
WorkbookOutcome write_workbook(const std::string &host_path, std::string_view sheet_name,
                               time_t created);

// A workbook's sheet name (UTF-8) that every engine opens: at most 31 characters, control
// characters and []:*?/\ as "_", not beginning or ending with ', never empty, and never the name
// Excel keeps for itself ("History", in any case).
std::string workbook_sheet_name(std::string_view utf8_name);
// A text as the workbook keeps it: a literal "_xHHHH_", which a reader takes for the character
// HHHH, with its "_" written as "_x005F_".
std::string workbook_text(std::string_view utf8_text);
