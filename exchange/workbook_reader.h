// Reading a workbook (xlsx, ods) through mta's workbook module, loaded the first time a workbook
// is read: from beside the program (a build tree) or from the installed library directory.
#pragma once

#include <string>
#include <string_view>

#include "exchange/workbook_content.h"

// Whether the file begins as a zip file does, which a workbook is and a CSV or worksheet never.
bool looks_like_workbook(std::string_view first_bytes);
bool file_looks_like_workbook(const std::string &host_path);

// Empty when the module can be loaded; else what the user is told, naming what needs it
// ("--import of a workbook") and the package of the library it needs.
std::string workbook_reader_missing(const char *needed_by);

// The sheet read; content.error says why not (the module missing among the reasons).
WorkbookContent read_workbook(const WorkbookRequest &request, const char *needed_by);
