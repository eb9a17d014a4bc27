// Each workbook cell as a text of mta's: values by their kinds, formulas through the table of
// forms (exchange/workbook_formula_reading.h), a formula that the export kept as its value with the
// mta formula in its comment as that formula again.
#include "exchange/workbook_import.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "calc/evaluate.h"
#include "calc/formula.h"
#include "core/cp932.h"
#include "core/messages.h"
#include "core/sheet.h"
#include "core/utf8.h"
#include "exchange/workbook_formula_reading.h"
#include "exchange/worksheet_text.h"

namespace {

// Whole numbers up to this are written with every digit; a double holds them exactly.
constexpr double MAX_EXACT = 1e15;
// An xlsx width is the characters of the default font plus 5 pixels of padding in 7-pixel
// characters, which mta's export adds.
constexpr double WIDTH_PADDING = 5.0 / 7.0;

std::string cell_name(int col, int row) {
  std::string letters;
  for (int c = col; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

// The digits of a number in a plain format: "0.00" gives two decimals, "000" three digits at
// least; none for any other format.
std::optional<std::pair<int, int>> plain_format(std::string_view code) {
  size_t point = code.find('.');
  std::string_view whole = code.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : code.substr(point + 1);
  if (whole.empty() || whole.find_first_not_of('0') != std::string_view::npos ||
      fraction.find_first_not_of('0') != std::string_view::npos ||
      (point != std::string_view::npos && fraction.empty()))
    return std::nullopt;
  return std::pair{static_cast<int>(whole.size()), static_cast<int>(fraction.size())};
}

bool is_plain_number_text(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "1" : text.substr(point + 1);
  auto digits = [](std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return digits(whole) && digits(fraction);
}

// A number as mta holds one: the digits its plain format shows ("12.50", "007"), the text an ods
// file shows when that is a plain number, else the shortest decimal that gives the number back.
std::string number_text(const SourceCell &cell, double number) {
  if (number == 0) number = 0; // no "-0"
  if (auto format = plain_format(cell.number_format)) {
    char text[400];
    std::snprintf(text, sizeof text, "%0*.*f",
                  format->first + (format->second ? format->second + 1 : 0) + (number < 0 ? 1 : 0),
                  format->second, number);
    return text;
  }
  if (is_plain_number_text(cell.shown)) return cell.shown;
  if (number == std::trunc(number) && std::fabs(number) < MAX_EXACT)
    return std::to_string(static_cast<long long>(number));
  char text[400];
  auto [end, fault] = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed);
  return fault == std::errc() ? std::string(text, end) : "";
}

std::string two(long value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02ld", value);
  return text;
}

// An xlsx date serial (days since 1899-12-30) as "2024-01-15", "10:30:00" or both.
std::string serial_date_text(double serial) {
  double day = std::floor(serial);
  long seconds = std::lround((serial - day) * 86400);
  if (seconds == 86400) day += 1, seconds = 0;
  std::string time = two(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
  if (day == 0 && serial < 1) return time;
  // Days to a civil date (Howard Hinnant's algorithm), from 1970-01-01 = serial 25569.
  long z = static_cast<long>(day) - 25569 + 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  long d = doy - (153 * mp + 2) / 5 + 1;
  long m = mp < 10 ? mp + 3 : mp - 9;
  long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  std::string date = std::to_string(y) + "-" + two(m) + "-" + two(d);
  return seconds == 0 ? date : date + " " + time;
}

// An ods date or time value: "2024-01-15", "2024-01-15T10:30:00" with a space, "PT10H30M00S" as
// "10:30:00".
std::string iso_date_text(std::string_view value) {
  if (value.starts_with("PT")) {
    long parts[3] = {0, 0, 0};
    size_t at = 2;
    for (int i = 0; i < 3 && at < value.size(); ++i) {
      auto [end, fault] = std::from_chars(value.data() + at, value.data() + value.size(), parts[i]);
      at = static_cast<size_t>(end - value.data());
      while (at < value.size() && !(value[at] >= '0' && value[at] <= '9')) ++at;
    }
    return two(parts[0]) + ":" + two(parts[1]) + ":" + two(parts[2]);
  }
  std::string text(value.substr(0, value.find('.')));
  size_t t = text.find('T');
  if (t != std::string::npos) text[t] = ' ';
  return text;
}

struct Converted {
  std::string utf8;
  std::optional<std::string> note; // how it was converted, when the user should be told
};

// A value's text in mta, UTF-8.
Converted value_text(const SourceCell &cell, const SourceValue &value) {
  switch (value.kind) {
  case SourceValueKind::Empty: return {"", std::nullopt};
  case SourceValueKind::Text: return {value.text, std::nullopt};
  case SourceValueKind::Number: return {number_text(cell, value.number), std::nullopt};
  case SourceValueKind::Boolean: return {value.number != 0 ? "TRUE" : "FALSE", std::nullopt};
  case SourceValueKind::Error:
    return {value.text, formatted(tr_utf8("the error %s kept as its text"), value.text.c_str())};
  case SourceValueKind::Date:
    return {value.text.empty() ? serial_date_text(value.number) : iso_date_text(value.text),
            std::nullopt};
  }
  return {"", std::nullopt};
}

FormulaGrammar grammar_of(WorkbookFileKind kind) {
  return kind == WorkbookFileKind::Ods ? FormulaGrammar::Ods : FormulaGrammar::Xlsx;
}

std::optional<std::string> mta_formula(const SourceCell &cell, WorkbookFileKind kind) {
  std::optional<std::string> spelled = xlsx_spelling(
      cell.formula, grammar_of(kind), cell.shared_from_col ? cell.col - cell.shared_from_col : 0,
      cell.shared_from_row ? cell.row - cell.shared_from_row : 0);
  return spelled ? mta_formula_of(*spelled) : std::nullopt;
}

std::string unicode_name(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return std::string(name) + " (" + std::string(encode_utf8(c)) + ")";
}

// TRANSLATORS: follows "a comma in a text, which the worksheet file would take as the end of the
// cell".
constexpr const char *COMMA_HINT =
    N_(": change it in the workbook, for example to ， or 、, then import again");

struct CellText {
  std::string sjis;
  std::optional<std::string> refusal;          // why it has none that a cell can hold
  std::vector<cp932::OneWayCharacter> one_way; // characters kept as their Shift-JIS code's own
};

CellText to_cell_text(std::string_view utf8) {
  cp932::ExactConversion converted = cp932::from_utf8_exactly(utf8);
  CellText text{converted.sjis, std::nullopt, converted.one_way};
  if (converted.fault == cp932::ExactConversion::Fault::InvalidUtf8)
    text.refusal = tr_utf8("invalid UTF-8");
  else if (converted.fault == cp932::ExactConversion::Fault::NoCp932Form)
    text.refusal =
        formatted(tr_utf8("%s has no Shift-JIS form"), unicode_name(converted.character).c_str());
  else if (std::string reason = unkept_reason(text.sjis, tr(COMMA_HINT)); !reason.empty())
    text.refusal = utf8_of_locale(reason);
  else if (text.sjis.size() > CELL_TEXT_CAPACITY)
    text.refusal =
        formatted(tr_utf8("%zu bytes as Shift-JIS, more than a cell's 40"), text.sjis.size());
  return text;
}

// A comment that is an mta formula, which the export writes beside a formula it keeps as its
// value, and beside a live formula typed otherwise than the way back spells it ("+A01").
std::optional<std::string> comment_formula(const SourceCell &cell, WorkbookFileKind kind) {
  if (cell.comment.empty()) return std::nullopt;
  cp932::ExactConversion converted = cp932::from_utf8_exactly(cell.comment);
  if (converted.fault != cp932::ExactConversion::Fault::None || !is_formula(converted.sjis) ||
      converted.sjis.size() > CELL_TEXT_CAPACITY)
    return std::nullopt;
  if (cell.formula.empty()) return converted.sjis;
  // Beside a live formula only while the formula is still the one the comment spells.
  std::optional<std::string> formula = mta_formula(cell, kind);
  if (!formula || spelled_back(converted.sjis) != *formula) return std::nullopt;
  return converted.sjis;
}

class Importer {
public:
  explicit Importer(const WorkbookContent &content) : content_(content) {}

  WorkbookImport run() {
    clear_sheet();
    for (const SourceCell &cell : content_.sheet.cells) {
      if (covered(cell)) continue;
      if (!put(cell)) return result_;
    }
    if (const SourceCell &beyond = content_.sheet.beyond; beyond.col != 0) {
      result_.refusal = cell_name(beyond.col, beyond.row) + ": " +
                        tr_utf8("beyond the worksheet's columns A to G and rows 1 to 150");
      return result_;
    }
    if (!valid_formulas()) return result_;
    widths();
    return result_;
  }

private:
  // A cell inside a merged range but its first: the range is that first cell alone.
  bool covered(const SourceCell &cell) {
    for (const SourceRange &range : content_.sheet.merged)
      if (cell.col >= range.first_col && cell.col <= range.last_col &&
          cell.row >= range.first_row && cell.row <= range.last_row &&
          (cell.col != range.first_col || cell.row != range.first_row)) {
        note(cell, formatted(tr_utf8("inside the merged cells from %s, which keep only their "
                                     "first cell; dropped"),
                             cell_name(range.first_col, range.first_row).c_str()));
        return true;
      }
    return false;
  }

  void note(const SourceCell &cell, const std::string &what) {
    result_.notes.push_back(cell_name(cell.col, cell.row) + ": " + what);
  }

  bool refuse(const SourceCell &cell, const std::string &why) {
    result_.refusal = cell_name(cell.col, cell.row) + ": " + why;
    return false;
  }

  bool put(const SourceCell &cell) {
    if (std::optional<std::string> formula = comment_formula(cell, content_.kind)) {
      set_cell_text(cell.col, cell.row, *formula);
      from_comment_.push_back({cell.col, cell.row});
      return true;
    }
    std::string utf8;
    if (!cell.formula.empty()) {
      if (std::optional<std::string> formula = mta_formula(cell, content_.kind)) {
        set_cell_text(cell.col, cell.row, *formula);
        return true;
      }
      Converted value = value_text(cell, cell.value);
      if (cell.value.kind == SourceValueKind::Empty)
        note(cell, formatted(tr_utf8("=%s has no mta form and no value saved with it; left empty"),
                             cell.formula.c_str()));
      else
        note(cell, formatted(tr_utf8("=%s kept as its value %s"), cell.formula.c_str(),
                             value.utf8.c_str()));
      utf8 = value.utf8;
    } else {
      Converted value = value_text(cell, cell.value);
      if (value.note) note(cell, *value.note);
      utf8 = value.utf8;
    }
    CellText text = to_cell_text(utf8);
    if (text.refusal) return refuse(cell, *text.refusal);
    for (const cp932::OneWayCharacter &character : text.one_way)
      note(cell,
           formatted(tr_utf8("%s imported as %s, the character of its Shift-JIS code"),
                     unicode_name(character.given).c_str(), unicode_name(character.kept).c_str()));
    set_cell_text(cell.col, cell.row, text.sjis);
    return true;
  }

  // Each formula evaluated once in reading order: a label that reads as an invalid formula is
  // refused as typing refuses it; a comment's formula that is invalid leaves its cell's value.
  bool valid_formulas() {
    for (const SourceCell &cell : content_.sheet.cells) {
      if (!is_formula(cell_text(cell.col, cell.row)) || evaluate_formula(cell.col, cell.row))
        continue;
      if (std::find(from_comment_.begin(), from_comment_.end(), std::pair{cell.col, cell.row}) ==
          from_comment_.end())
        return refuse(cell, tr_utf8("an invalid formula, which mta refuses when typed"));
      SourceCell plain = cell;
      plain.comment.clear();
      if (!put(plain)) return false;
    }
    return true;
  }

  void widths() {
    for (int col = 1; col <= COLUMN_COUNT && col <= static_cast<int>(content_.sheet.widths.size());
         ++col)
      if (double width = content_.sheet.widths[static_cast<size_t>(col - 1)]; width > 0)
        set_column_width(col, static_cast<int32_t>(std::lround(std::clamp(
                                  width - WIDTH_PADDING, 1.0, double{MAX_COLUMN_WIDTH}))));
    bring_widths_into_range();
  }

  const WorkbookContent &content_;
  WorkbookImport result_;
  std::vector<std::pair<int, int>> from_comment_;
};

} // namespace

WorkbookImport import_workbook(const WorkbookContent &content) { return Importer(content).run(); }
