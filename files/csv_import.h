// A UTF-8 CSV brought into the sheet (the sheet as CSV: csv_writer in files/sheet_writer.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Why a CSV does not fit a worksheet: the row (record) and column (field) it names, col 0 for
// the row as a whole; the reason in words for standard error.
struct ImportRefusal {
  int row = 0;
  int col = 0;
  std::string reason;
};

// "row 3, column B: ..." (a field beyond G by its number: "row 3, field 8: ...").
std::string describe(const ImportRefusal &refusal);

// The sheet cleared and filled from the CSV, each field the text of its cell as if typed, when
// every field fits: at most 7 fields and 150 records, valid UTF-8 with a CP932 form for every
// character, at most 40 bytes of Shift-JIS, nothing that a worksheet file would not bring back
// (a line break, a comma, a quote at either end, the width line's mark) and no invalid formula.
// Otherwise the first field that does not fit, in reading order.
std::optional<ImportRefusal> import_csv(std::string_view text);
