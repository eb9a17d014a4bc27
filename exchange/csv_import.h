// A CSV brought into the sheet (the sheet as CSV: csv_writer in files/sheet_writer.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exchange/csv.h"
#include "exchange/worksheet_text.h"
#include "files/sheet_writer.h"

// A text about a cell of the CSV: the row (record) and column (field) it names, col 0 for the
// row as a whole; the text in words for standard error.
struct CellMessage {
  int row = 0;
  int col = 0;
  std::string text;
};

// "row 3, column B: ..." (a field beyond G by its number: "row 3, field 8: ...").
std::string describe(const CellMessage &message);

// How the CSV's bytes are read: told apart by their bytes (a byte order mark, or valid UTF-8
// that holds more than ASCII, is UTF-8; anything else Shift-JIS), or as the user says.
enum class CsvEncoding { Detect, Utf8, Cp932 };

// The encoding that --encoding names (cp932, shift_jis, sjis, utf-8, utf8, any case), if any.
std::optional<CsvEncoding> encoding_named(std::string_view name);

struct CsvImport {
  std::optional<CellMessage> refusal; // the first field that does not fit, in reading order
  int read_error = 0;                 // errno of a failed read of the source, else 0
  std::vector<CellMessage> notes;     // characters imported as others, each named once
};

// The sheet cleared and filled from the CSV in one pass, each field the text of its cell as if
// typed, when every field fits: at most 7 fields and 150 records that hold text (empty fields
// and records beyond them are taken), a character form in Shift-JIS for every character, at
// most 40 bytes of Shift-JIS, nothing that a worksheet file cannot hold (a line break, a comma
// other than a quoted number's grouping commas, CR, NUL or 1Ah at the end, the width line's
// mark) and no invalid formula. One leading apostrophe is taken off (the CSV exports put it
// before a label that another spreadsheet would read as a formula); a quoted number with
// grouping commas ("45,800") becomes the number. The sheet is written with
// IMPORTED_WORKSHEET_FORMAT (exchange/worksheet_text.h); when refused or a read failed, the sheet
// holds part of the CSV and must not be written.
CsvImport import_csv(const csv::ByteSource &source, CsvEncoding encoding = CsvEncoding::Detect);
