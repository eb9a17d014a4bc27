// libxlsxwriter, loaded the first time a workbook is written. Linked into the program, it and the
// libraries it needs (libcrypto among them) would be loaded at every start of the interactive
// program, doubling its start-up for a feature only the command line's conversion uses.
#pragma once

#include <string>

#include <xlsxwriter.h>

// The functions the workbook writer calls, by the library's own names and types.
struct XlsxWriterLibrary {
  decltype(&::workbook_new) workbook_new;
  decltype(&::workbook_add_worksheet) workbook_add_worksheet;
  decltype(&::workbook_add_format) workbook_add_format;
  decltype(&::workbook_close) workbook_close;
  decltype(&::workbook_set_properties) workbook_set_properties;
  decltype(&::format_set_num_format) format_set_num_format;
  decltype(&::worksheet_set_column) worksheet_set_column;
  decltype(&::worksheet_write_number) worksheet_write_number;
  decltype(&::worksheet_write_string) worksheet_write_string;
  decltype(&::worksheet_write_formula_num) worksheet_write_formula_num;
  decltype(&::worksheet_write_array_formula_num) worksheet_write_array_formula_num;
  decltype(&::worksheet_write_comment) worksheet_write_comment;
  decltype(&::lxw_strerror) lxw_strerror;
};

// The library, loaded once; none when it cannot be loaded.
const XlsxWriterLibrary *xlsxwriter_library();

// Empty when the library serves; else what the user is told: the library and its package.
std::string xlsxwriter_missing();
