// The sheet as CSV for other tools, a writer of files/sheet_writer.h.
#pragma once

#include "files/sheet_writer.h"

// The calculated sheet's values as comma-separated values in UTF-8 (not Shift-JIS), quoted as
// RFC 4180 quotes them: one record per row up to the last row that holds a text, a field per
// column up to the last column that does; numbers as their texts, formulas as their results as
// the report shows them (one decimal for a quotient or an average), labels as their texts. A
// label that another spreadsheet would read as a formula or a command (it begins with =, +, -,
// @, a tab or a CR and is no number) or that begins with an apostrophe gets an apostrophe in
// front, which --import takes off; a number never does. No width line.
SheetWriter csv_writer();
