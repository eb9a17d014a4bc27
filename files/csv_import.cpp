// A UTF-8 CSV into the sheet: each field converted to Shift-JIS whole or refused where it does
// not fit, then the texts put into their cells as typing would put them, then every formula
// tried once, since a typed invalid formula is refused too.
#include <cstdio>

#include "calc/evaluate.h"
#include "core/cp932.h"
#include "core/sheet.h"
#include "core/sjis.h"
#include "core/utf8.h"
#include "files/csv.h"
#include "files/csv_import.h"

namespace {

using Refusal = std::optional<ImportRefusal>;

// A CSV that is not UTF-8 is most likely Shift-JIS, which is what a worksheet file is.
constexpr const char *INVALID_UTF8 = "invalid UTF-8 (mta opens a Shift-JIS CSV as a worksheet)";

std::string unicode_name(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

std::string parse_fault_reason(csv::Fault fault) {
  switch (fault) {
  case csv::Fault::UnclosedQuote: return "a quote that is never closed";
  case csv::Fault::TextAfterQuote: return "more text after the closing quote";
  case csv::Fault::LoneCarriageReturn: return "a carriage return without its line feed";
  case csv::Fault::None: break;
  }
  return "";
}

// Texts that a worksheet file does not bring back as they were: it has no quoting, ends a line
// at CR or LF, cuts cells at commas, takes a quote off each end of a field, reads a line with
// the width mark as the widths, and drops NUL and 1Ah from the end of a text.
std::string unkept_reason(std::string_view utf8, std::string_view sjis_text) {
  if (utf8.find_first_of("\r\n") != std::string_view::npos)
    return "a line break, which a cell cannot hold";
  if (sjis::find_bytes(sjis_text, ",") != std::string_view::npos)
    return "a comma, which the worksheet file would take as the end of the cell";
  if (!utf8.empty() && (utf8.front() == '"' || utf8.back() == '"'))
    return "a quote at the beginning or end, which the worksheet file takes off";
  if (sjis::find_bytes(sjis_text, "※列幅"_sj) != std::string_view::npos)
    return "\xE2\x80\xBB列幅, which marks the widths line of a worksheet file";
  if (!utf8.empty() && (utf8.back() == '\0' || utf8.back() == '\x1A'))
    return "a control character at the end (NUL or 1Ah), which the worksheet file drops";
  return "";
}

// The field's Shift-JIS text, or why it has none.
Refusal convert_field(std::string_view utf8, std::string &sjis_text) {
  cp932::ExactConversion converted = cp932::from_utf8_exactly(utf8);
  sjis_text = converted.sjis;
  switch (converted.fault) {
  case cp932::ExactConversion::Fault::InvalidUtf8: return ImportRefusal{0, 0, INVALID_UTF8};
  case cp932::ExactConversion::Fault::NoCp932Form:
    return ImportRefusal{0, 0,
                         unicode_name(converted.character) + " (" +
                             std::string(encode_utf8(converted.character)) +
                             ") has no Shift-JIS form"};
  case cp932::ExactConversion::Fault::None: break;
  }
  if (std::string reason = unkept_reason(utf8, sjis_text); !reason.empty())
    return ImportRefusal{0, 0, reason};
  if (sjis_text.size() > CELL_TEXT_CAPACITY)
    return ImportRefusal{
        0, 0, std::to_string(sjis_text.size()) + " bytes as Shift-JIS, more than a cell's 40"};
  return std::nullopt;
}

Refusal fill_row(int row, const std::vector<std::string> &fields) {
  if (fields.size() > COLUMN_COUNT)
    return ImportRefusal{row, COLUMN_COUNT + 1, "more than 7 fields (columns A to G)"};
  for (size_t i = 0; i < fields.size(); ++i) {
    int col = static_cast<int>(i) + 1;
    std::string sjis_text;
    if (Refusal refused = convert_field(fields[i], sjis_text)) {
      refused->row = row;
      refused->col = col;
      return refused;
    }
    set_cell_text(col, row, sjis_text);
  }
  return std::nullopt;
}

// Each formula evaluated once in reading order: its validity is its text's alone.
Refusal first_invalid_formula() {
  for (int row = 1; row <= ROW_COUNT; ++row)
    for (int col = 1; col <= COLUMN_COUNT; ++col)
      if (is_formula(cell_text(col, row)) && !evaluate_formula(col, row))
        return ImportRefusal{row, col, "an invalid formula, which mta refuses when typed"};
  return std::nullopt;
}

} // namespace

std::string describe(const ImportRefusal &refusal) {
  std::string where = "row " + std::to_string(refusal.row);
  if (refusal.col >= 1 && refusal.col <= COLUMN_COUNT)
    where += std::string(", column ") + static_cast<char>('A' + refusal.col - 1);
  else if (refusal.col > COLUMN_COUNT)
    where += ", field " + std::to_string(refusal.col);
  return where + ": " + refusal.reason;
}

std::optional<ImportRefusal> import_csv(std::string_view text) {
  csv::Parsed parsed = csv::parse(text);
  clear_sheet();
  for (size_t i = 0; i < parsed.records.size(); ++i) {
    int row = static_cast<int>(i) + 1;
    bool faulty_record = parsed.fault != csv::Fault::None && row == parsed.where.record;
    if (row > ROW_COUNT) return ImportRefusal{row, 0, "more than 150 rows"};
    if (Refusal refused = fill_row(row, parsed.records[i])) return refused;
    if (faulty_record)
      return ImportRefusal{row, parsed.where.field, parse_fault_reason(parsed.fault)};
  }
  return first_invalid_formula();
}
