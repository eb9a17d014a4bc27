// A CSV into the sheet in one pass: the fields that hold text are kept (at most a cell's worth
// each, seven by 150 of them), the encoding is told from their bytes, then each is converted to
// Shift-JIS whole or refused where it does not fit, put into its cell as typing would put it, and
// every formula tried once, since a typed invalid formula is refused too.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "calc/evaluate.h"
#include "core/cp932.h"
#include "core/messages.h"
#include "core/sheet.h"
#include "core/sjis.h"
#include "core/utf8.h"
#include "exchange/csv.h"
#include "exchange/csv_import.h"
#include "exchange/worksheet_text.h"

namespace {

using Refusal = std::optional<CellMessage>;

// TRANSLATORS: follows "a comma in a text, which the worksheet file would take as the end of the
// cell".
constexpr const char *COMMA_HINT =
    N_(" (only a quoted number such as \"45,800\" may have commas): change it in the CSV, for "
       "example to ， or 、, then import again");

// The longest field that can fit a cell: 40 half-width katakana take 3 bytes each in UTF-8, and
// an apostrophe may stand before them. A longer field is refused without reading it further.
constexpr size_t RAW_FIELD_LIMIT = 3 * CELL_TEXT_CAPACITY + 1;

struct RawField {
  int row = 0, col = 0;
  std::string bytes;
};

// The fields that hold text, and why reading stopped early.
struct ReadFields {
  std::vector<RawField> fields;
  Refusal refusal;
  int read_error = 0;
  bool byte_order_mark = false;
};

std::string parse_fault_reason(csv::Fault fault) {
  switch (fault) {
  case csv::Fault::UnclosedQuote: return tr("a quote that is never closed");
  case csv::Fault::TextAfterQuote: return tr("more text after the closing quote");
  case csv::Fault::LoneCarriageReturn: return tr("a carriage return without its line feed");
  case csv::Fault::TooLong:
    return formatted(tr("more than %zu bytes, more than a cell's 40 bytes as Shift-JIS"),
                     RAW_FIELD_LIMIT);
  case csv::Fault::None:
  case csv::Fault::ReadError: break;
  }
  return "";
}

// Empty fields hold nothing wherever they are (Excel writes them beyond the used cells).
Refusal misplaced(const csv::Field &field) {
  if (field.where.record > ROW_COUNT)
    return CellMessage{field.where.record, field.where.field, tr("text beyond row 150")};
  if (field.where.field > COLUMN_COUNT)
    return CellMessage{field.where.record, field.where.field, tr("text beyond column G")};
  return std::nullopt;
}

ReadFields read_fields(const csv::ByteSource &source) {
  ReadFields read;
  csv::Reader reader(source, RAW_FIELD_LIMIT);
  for (csv::Field field; reader.next(field);) {
    if (field.text.empty()) continue;
    if ((read.refusal = misplaced(field))) break;
    read.fields.push_back({field.where.record, field.where.field, std::move(field.text)});
  }
  if (reader.fault() == csv::Fault::ReadError)
    read.read_error = reader.read_error();
  else if (reader.fault() != csv::Fault::None)
    read.refusal = CellMessage{reader.fault_position().record, reader.fault_position().field,
                               parse_fault_reason(reader.fault())};
  read.byte_order_mark = reader.had_byte_order_mark();
  return read;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

CsvEncoding decided_encoding(const ReadFields &read, CsvEncoding given) {
  if (given != CsvEncoding::Detect) return given;
  if (read.byte_order_mark) return CsvEncoding::Utf8;
  bool all_ascii = true;
  for (const RawField &field : read.fields) {
    if (!is_valid_utf8(field.bytes)) return CsvEncoding::Cp932;
    all_ascii = all_ascii && is_ascii(field.bytes);
  }
  return all_ascii ? CsvEncoding::Cp932 : CsvEncoding::Utf8;
}

std::string unicode_name(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  std::string text = name;
  text += " (";
  text += encode_utf8(c);
  return text += ")";
}

std::string hex_bytes(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
    if (!text.empty()) text += ' ';
    text += hex;
  }
  return text;
}

// The characters that a UTF-8 CSV brought in as others: each once, by the first cell that held
// it, and how many cells held it.
struct OneWayNote {
  cp932::OneWayCharacter character;
  int row, col, cells;
  int last_row, last_col;
};

class Conversion {
public:
  explicit Conversion(CsvEncoding encoding) : encoding_(encoding) {}

  // The field's Shift-JIS text, or why it has none.
  Refusal convert(const RawField &field, std::string &sjis_text) {
    return encoding_ == CsvEncoding::Utf8 ? from_utf8(field, sjis_text)
                                          : from_cp932(field.bytes, sjis_text);
  }

  std::vector<CellMessage> notes() const {
    std::vector<CellMessage> messages;
    for (const OneWayNote &note : notes_) {
      std::string given = unicode_name(note.character.given);
      std::string kept = unicode_name(note.character.kept);
      std::string text =
          note.cells > 1
              // TRANSLATORS: a character of the CSV, the one that its cells now hold, and how
              // many other cells held it.
              ? formatted(tr("%s imported as %s, the character of its Shift-JIS code (and in %d "
                             "more cells)"),
                          given.c_str(), kept.c_str(), note.cells - 1)
              : formatted(tr("%s imported as %s, the character of its Shift-JIS code"),
                          given.c_str(), kept.c_str());
      messages.push_back({note.row, note.col, text});
    }
    return messages;
  }

private:
  Refusal from_utf8(const RawField &field, std::string &sjis_text) {
    cp932::ExactConversion converted = cp932::from_utf8_exactly(field.bytes);
    sjis_text = converted.sjis;
    switch (converted.fault) {
    case cp932::ExactConversion::Fault::InvalidUtf8:
      return CellMessage{0, 0,
                         tr("invalid UTF-8 (without --encoding, a CSV that is not valid "
                            "UTF-8 is read as Shift-JIS)")};
    case cp932::ExactConversion::Fault::NoCp932Form:
      return CellMessage{
          0, 0,
          formatted(tr("%s has no Shift-JIS form"), unicode_name(converted.character).c_str())};
    case cp932::ExactConversion::Fault::None: break;
    }
    for (const cp932::OneWayCharacter &character : converted.one_way) note(character, field);
    return std::nullopt;
  }

  // Counted once for each cell that holds it.
  void note(cp932::OneWayCharacter character, const RawField &field) {
    for (OneWayNote &known : notes_) {
      if (known.character.given != character.given) continue;
      if (known.last_row != field.row || known.last_col != field.col) ++known.cells;
      known.last_row = field.row;
      known.last_col = field.col;
      return;
    }
    notes_.push_back({character, field.row, field.col, 1, field.row, field.col});
  }

  // The bytes as they are, when each character is one that Shift-JIS (CP932) has.
  static Refusal from_cp932(std::string_view bytes, std::string &sjis_text) {
    sjis_text = bytes;
    for (size_t i = 0; i < bytes.size();) {
      auto lead = static_cast<unsigned char>(bytes[i]);
      size_t n = sjis::is_lead_byte(lead) && i + 1 < bytes.size() ? 2 : 1;
      std::string_view character = bytes.substr(i, n);
      unsigned code = sjis::char_code(bytes, i);
      if (lead >= 0x80 && cp932::to_unicode(code) == 0)
        return CellMessage{0, 0,
                           formatted(tr("the bytes %s are no Shift-JIS character (with "
                                        "--encoding utf-8, the CSV is read as UTF-8)"),
                                     hex_bytes(character).c_str())};
      i += n;
    }
    return std::nullopt;
  }

  CsvEncoding encoding_;
  std::vector<OneWayNote> notes_;
};

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// -1,234 or 45,800.5: one to three digits, then groups of three after commas, a fraction.
bool is_grouped_number(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  if (size_t point = text.find('.'); point != std::string_view::npos) {
    if (!all_digits(text.substr(point + 1))) return false;
    text = text.substr(0, point);
  }
  size_t comma = text.find(',');
  if (comma == std::string_view::npos || comma > 3 || !all_digits(text.substr(0, comma)))
    return false;
  for (text.remove_prefix(comma); !text.empty(); text.remove_prefix(4))
    if (text.size() < 4 || text[0] != ',' || !all_digits(text.substr(1, 3))) return false;
  return true;
}

// What the CSV exports add and other tools write: a number's grouping commas, and one leading
// apostrophe before a label.
void take_off_marks(std::string &text) {
  if (is_grouped_number(text))
    std::erase(text, ',');
  else if (!text.empty() && text.front() == '\'')
    text.erase(0, 1);
}

Refusal fill_cell(const RawField &field, Conversion &conversion) {
  std::string sjis_text;
  Refusal refused = conversion.convert(field, sjis_text);
  if (!refused) {
    take_off_marks(sjis_text);
    if (std::string reason = unkept_reason(sjis_text, tr(COMMA_HINT)); !reason.empty())
      refused = CellMessage{0, 0, reason};
    else if (sjis_text.size() > CELL_TEXT_CAPACITY)
      refused = CellMessage{
          0, 0, formatted(tr("%zu bytes as Shift-JIS, more than a cell's 40"), sjis_text.size())};
  }
  if (refused) {
    refused->row = field.row;
    refused->col = field.col;
    return refused;
  }
  set_cell_text(field.col, field.row, sjis_text);
  return std::nullopt;
}

// Each formula evaluated once in reading order: its validity is its text's alone.
Refusal first_invalid_formula() {
  for (int row = 1; row <= ROW_COUNT; ++row)
    for (int col = 1; col <= COLUMN_COUNT; ++col)
      if (is_formula(cell_text(col, row)) && !evaluate_formula(col, row))
        return CellMessage{row, col, tr("an invalid formula, which mta refuses when typed")};
  return std::nullopt;
}

} // namespace

std::string describe(const CellMessage &message) {
  const char *text = message.text.c_str();
  if (message.col >= 1 && message.col <= COLUMN_COUNT)
    return formatted(tr("row %d, column %c: %s"), message.row,
                     static_cast<char>('A' + message.col - 1), text);
  if (message.col > COLUMN_COUNT)
    return formatted(tr("row %d, field %d: %s"), message.row, message.col, text);
  return formatted(tr("row %d: %s"), message.row, text);
}

std::optional<CsvEncoding> encoding_named(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char *utf8 : {"utf-8", "utf8"})
    if (lower == utf8) return CsvEncoding::Utf8;
  for (const char *cp932 : {"cp932", "shift_jis", "shift-jis", "sjis"})
    if (lower == cp932) return CsvEncoding::Cp932;
  return std::nullopt;
}

CsvImport import_csv(const csv::ByteSource &source, CsvEncoding encoding) {
  CsvImport result;
  ReadFields read = read_fields(source);
  result.read_error = read.read_error;
  clear_sheet();
  Conversion conversion(decided_encoding(read, encoding));
  for (const RawField &field : read.fields)
    if ((result.refusal = fill_cell(field, conversion))) return result;
  if (read.refusal || read.read_error != 0) {
    result.refusal = read.refusal;
    return result;
  }
  result.refusal = first_invalid_formula();
  result.notes = conversion.notes();
  return result;
}
