// What a worksheet file brings back of a text, for both imports (CSV and workbook): a text it
// would not bring back as it was is refused, never written.
#pragma once

#include <string>
#include <string_view>

#include "files/sheet_writer.h"

// The data output format of the worksheet that an import writes: labels in quotes, so a text's
// quotes at either end come back.
constexpr WorksheetFormat IMPORTED_WORKSHEET_FORMAT = WorksheetFormat::QuotedLabels;

// Why the worksheet file does not keep the Shift-JIS text as a cell's text; empty when it does. It
// ends a line at LF, cuts cells at commas, reads a line with the width mark as the widths, and
// drops CR, NUL and 1Ah from the end of a text. comma_hint follows the reason for a comma.
std::string unkept_reason(std::string_view sjis_text, std::string_view comma_hint = "");
