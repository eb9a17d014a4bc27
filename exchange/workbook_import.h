// A workbook's sheet (exchange/workbook_content.h) brought into mta's sheet, each cell by the rules
// the man page gives (WORKBOOKS IN): a formula with an mta form becomes that formula; one without
// becomes its cached value, named; what has no place in a worksheet refuses the whole import,
// naming its cell.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exchange/workbook_content.h"

struct WorkbookImport {
  // "D7: 45 bytes as Shift-JIS, more than a cell's 40"; none when the sheet was filled.
  std::optional<std::string> refusal;
  // What was converted in a way the user should know: "D7: =VLOOKUP(A7,F1:G9,2) kept as its
  // value 1200" (UTF-8).
  std::vector<std::string> notes;
};

// The sheet cleared and filled from the content, with its column widths; on a refusal the sheet
// holds what came before it and must not be written.
WorkbookImport import_workbook(const WorkbookContent &content);
