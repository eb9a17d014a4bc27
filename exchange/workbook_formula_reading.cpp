// Spelling a workbook formula one way, and matching it against the forms' patterns hole by hole.
#include "exchange/workbook_formula_reading.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

#include "calc/formula.h"
#include "calc/formula_functions.h"
#include "calc/number.h"
#include "core/sheet.h"
#include "exchange/workbook_forms.h"

namespace {

// Formulas longer than this are nobody's mta formula, and the matching stays cheap.
constexpr size_t MAX_FORMULA = 400;

// Capitals only: the reference parsing below counts on text that has already been through upper().
bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A letter-and-digit run that touches one of these is part of a longer name or number and is not
// taken for a cell reference.
bool is_name_character(char c) {
  return is_letter(c) || is_digit(c) || c == '_' || c == '.' || (c >= 'a' && c <= 'z');
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// ods: "[.A1:.$B$9]" as "A1:$B$9", ";" as ","; none for a reference to another sheet ("[$S.A1]").
std::optional<std::string> from_ods(std::string_view formula) {
  std::string out;
  for (size_t at = 0; at < formula.size(); ++at) {
    char c = formula[at];
    if (c == ';') {
      out += ',';
    } else if (c == '[') {
      size_t end = formula.find(']', at);
      if (end == std::string_view::npos) return std::nullopt;
      std::string_view inside = formula.substr(at + 1, end - at - 1);
      // The last part runs to the end of the bracket and sets part to one past the size, which
      // ends the loop. An empty part, as in "[]" or "[.A1:]", still gets its turn and is refused
      // for lacking the dot.
      for (size_t part = 0; part <= inside.size();) {
        size_t colon = std::min(inside.find(':', part), inside.size());
        std::string_view end_text = inside.substr(part, colon - part);
        if (!end_text.starts_with('.')) return std::nullopt;
        if (part > 0) out += ':';
        out += end_text.substr(1);
        part = colon + 1;
      }
      // The loop's own step then passes the closing bracket.
      at = end;
    } else {
      out += c;
    }
  }
  return out;
}

// The reference at text[at] ("$B$12"), moved; false when it is none (a function name, a number).
struct Reference {
  size_t length = 0;
  long col = 0, row = 0;
  bool fixed_col = false, fixed_row = false;
};

// Takes one to three letters and one to eight digits, each with an optional "$" before it. These
// caps keep col and row small enough for any long. A fourth letter or a ninth digit makes the
// whole run no reference, so a longer name is never cut down to one.
std::optional<Reference> reference_at(std::string_view text, size_t at) {
  // Without this, a scan that moves on one character after a failure would find a reference in the
  // tail of a name, such as "BCD1" within "ABCD1".
  if (at > 0 && (is_name_character(text[at - 1]) || text[at - 1] == '$')) return std::nullopt;
  Reference ref;
  size_t i = at;
  if (i < text.size() && text[i] == '$') ref.fixed_col = true, ++i;
  size_t letters = i;
  while (i < text.size() && is_letter(text[i]) && i - letters < 3)
    ref.col = ref.col * 26 + (text[i++] - 'A' + 1);
  if (i == letters) return std::nullopt;
  if (i < text.size() && text[i] == '$') ref.fixed_row = true, ++i;
  size_t digits = i;
  while (i < text.size() && is_digit(text[i]) && i - digits < 8)
    ref.row = ref.row * 10 + (text[i++] - '0');
  // The "(" tells a function from a cell: "LOG10(" has the shape of column LOG, row 10.
  if (i == digits || (i < text.size() && (is_name_character(text[i]) || text[i] == '(')))
    return std::nullopt;
  ref.length = i - at;
  return ref;
}

// Base 26 without a zero digit, hence the col - 1 in both places: 28 gives 27 % 26 = 1, "B", then
// 27 / 26 = 1, "A", so "AB".
std::string column_letters(long col) {
  std::string letters;
  for (; col > 0; col = (col - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (col - 1) % 26));
  return letters;
}

} // namespace

// Works in a fixed order: blanks out and letters to capitals, then ods brackets to plain
// references, then each reference moved and written again without "$". The result has one spelling
// per reference, which the matching needs because it compares repeated holes as text.
std::optional<std::string> xlsx_spelling(std::string_view formula, FormulaGrammar grammar,
                                         int move_cols, int move_rows) {
  // A quoted text would lose its blanks and case in the next step, and "!" stands in references to
  // another sheet and in errors such as "#REF!"; neither has an mta form.
  if (formula.size() > MAX_FORMULA || formula.find('"') != std::string_view::npos ||
      formula.find('!') != std::string_view::npos)
    return std::nullopt;
  std::string text;
  for (char c : formula)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') text += upper(c);
  if (grammar == FormulaGrammar::Ods) {
    std::optional<std::string> converted = from_ods(text);
    if (!converted) return std::nullopt;
    text = *converted;
  }
  std::string out;
  for (size_t at = 0; at < text.size();) {
    std::optional<Reference> ref = reference_at(text, at);
    if (!ref) {
      // A "$" outside a cell reference is dropped as well: "$A:$B" becomes "A:B", which then fits
      // no hole.
      if (text[at] != '$') out += text[at];
      ++at;
      continue;
    }
    // Only the parts without "$" move: "$B1" moved by 2 columns and 3 rows becomes "B4".
    long col = ref->col + (ref->fixed_col ? 0 : move_cols);
    long row = ref->row + (ref->fixed_row ? 0 : move_rows);
    // A move past the left or top edge leaves no cell to name, so the whole formula is refused.
    // The sheet's far limits are checked later, in sheet_reference.
    if (col < 1 || row < 1) return std::nullopt;
    out += column_letters(col) + std::to_string(row);
    at += ref->length;
  }
  return out;
}

namespace {

// The text each hole has taken so far; an unset one is still free to be filled.
struct Holes {
  std::optional<std::string> a, b, r, n;

  std::optional<std::string> &operator[](char hole) {
    return hole == 'a' ? a : hole == 'b' ? b : hole == 'r' ? r : n;
  }
};

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// "B12" within the sheet, as mta writes it.
std::optional<CellRef> sheet_reference(std::string_view text) {
  // The reference must cover the whole text and carry no "$", which xlsx_spelling has removed by
  // then.
  std::optional<Reference> ref = reference_at(text, 0);
  if (!ref || ref->length != text.size() || ref->fixed_col || ref->fixed_row) return std::nullopt;
  CellRef cell{static_cast<int>(ref->col), static_cast<int>(ref->row)};
  if (ref->col > COLUMN_COUNT || ref->row > ROW_COUNT || !is_valid_ref(cell)) return std::nullopt;
  return cell;
}

// Looks only at the two ends, so "TRUNC(A1)+TRUNC(B1)" comes out as "A1)+TRUNC(B1"; callers must
// still check that what is left is a reference or a range.
std::string_view without_trunc(std::string_view text) {
  if (text.starts_with("TRUNC(") && text.ends_with(')')) return text.substr(6, text.size() - 7);
  return text;
}

// A literal's mta text: mta reads its digits modulo 2^32, so the export writes a value beyond
// 31 bits as the negative number it is, "(-5)", which is 4294967291 to mta.
std::optional<std::string> literal(std::string_view text) {
  bool negative = false;
  if (text.starts_with("(-") && text.ends_with(')')) {
    text = text.substr(2, text.size() - 3);
    negative = true;
  } else if (text.starts_with('-')) {
    text.remove_prefix(1);
    negative = true;
  }
  // Ten digits at most, so stoll cannot overflow; the 32-bit range is checked after the sign is
  // applied.
  if (!all_digits(text) || text.size() > 10) return std::nullopt;
  int64_t value = std::stoll(std::string(text));
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return std::to_string(static_cast<uint32_t>(static_cast<int32_t>(value)));
}

// An operand's mta text: a reference (through TRUNC, which mta's reading of a cell is) or a
// literal.
std::optional<std::string> operand(std::string_view text) {
  // TRUNC is accepted around a reference only; "TRUNC(5)" goes to literal() whole and is refused
  // there.
  if (sheet_reference(without_trunc(text))) return std::string(without_trunc(text));
  return literal(text);
}

struct Range {
  CellRef low, high;
};

// "A1:A9"; a range of one cell may stand alone ("SUM(C1)", as Gnumeric writes "SUM(C1:C1)").
std::optional<Range> range(std::string_view text) {
  text = without_trunc(text);
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    std::optional<CellRef> cell = sheet_reference(text);
    if (!cell) return std::nullopt;
    return Range{*cell, *cell};
  }
  std::optional<CellRef> from = sheet_reference(text.substr(0, colon));
  std::optional<CellRef> to = sheet_reference(text.substr(colon + 1));
  if (!from || !to || !is_valid_range(*from, *to)) return std::nullopt;
  // The corners are sorted, so that low holds the smaller column and row whichever corner the text
  // names first.
  return Range{{std::min(from->col, to->col), std::min(from->row, to->row)},
               {std::max(from->col, to->col), std::max(from->row, to->row)}};
}

bool fits_hole(char hole, std::string_view text) {
  switch (hole) {
  case 'a':
  case 'b': return operand(text).has_value();
  case 'r': return range(text).has_value();
  case 'n': return all_digits(text) && text.size() <= 3;
  }
  return false;
}

// Whether the text is the pattern with its holes filled; a hole that stands twice stands for the
// same text.
bool matches(std::string_view pattern, std::string_view text, Holes &holes) {
  // Tries the shortest filling first and backtracks. For "{a}/{b}" and "B12/C3", "B1" fits the
  // first hole, but "2/C3" does not go on with "/", so "B12" is tried next. When it returns false,
  // holes is as it was on entry.
  if (pattern.empty()) return text.empty();
  if (pattern.size() >= 3 && pattern[0] == '{' && pattern[2] == '}') {
    char hole = pattern[1];
    std::string_view rest = pattern.substr(3);
    if (holes[hole]) {
      if (!text.starts_with(*holes[hole])) return false;
      return matches(rest, text.substr(holes[hole]->size()), holes);
    }
    for (size_t length = 1; length <= text.size(); ++length) {
      std::string_view filled = text.substr(0, length);
      if (!fits_hole(hole, filled)) continue;
      holes[hole] = std::string(filled);
      if (matches(rest, text.substr(length), holes)) return true;
      // Left filled, the hole would count as settled for the longer attempts and for the caller's
      // next try.
      holes[hole].reset();
    }
    return false;
  }
  return !text.empty() && pattern[0] == text[0] &&
         matches(pattern.substr(1), text.substr(1), holes);
}

// Call it only after matches() has succeeded for the same form: the holes are dereferenced
// unchecked, relying on fits_hole having accepted each text.
std::optional<std::string> mta_text(const WorkbookForm &form, const Holes &holes) {
  switch (form.form) {
  case FormulaForm::SingleOperand: return "+" + *operand(*holes.a);
  case FormulaForm::Operator: return "+" + *operand(*holes.a) + form.op + *operand(*holes.b);
  case FormulaForm::Sum:
  case FormulaForm::Average: break;
  }
  Range cells = *range(*holes.r);
  // One of the two differences is 0 for a range within one row or column: A1:A9 gives 8 + 0 + 1 =
  // 9.
  int count = (cells.high.row - cells.low.row) + (cells.high.col - cells.low.col) + 1;
  // An average divided by another number than its cell count, such as
  // "ROUND(SUM(A1:A3)*10/4,0)/10", is no mta average. "AVERAGE({r})" leaves this hole unset and
  // skips the check.
  if (holes.n && *holes.n != std::to_string(count)) return std::nullopt;
  return std::string(formula_function(form.form)->name) + "(" +
         cell_reference(cells.low.col, cells.low.row) + ".." +
         cell_reference(cells.high.col, cells.high.row) + ")";
}

// What people write for mta's quotient and average, which the export writes otherwise (rounded
// to one decimal as mta rounds): read as those forms, after the export's own. Only read, so no
// exact result.
constexpr WorkbookForm READ_AS_WELL[] = {
    {FormulaForm::Operator, '/', "{a}/{b}", nullptr},
    {FormulaForm::Average, 0, "AVERAGE({r})", nullptr},
};

// A row whose pattern matches but whose count is wrong does not end the search; the next rows are
// still tried.
std::optional<std::string> matched(std::span<const WorkbookForm> forms, std::string_view spelled) {
  for (const WorkbookForm &form : forms) {
    Holes holes;
    if (matches(form.pattern, spelled, holes))
      if (std::optional<std::string> text = mta_text(form, holes)) return text;
  }
  return std::nullopt;
}

} // namespace

// Expects the output of xlsx_spelling, without the leading "=".
std::optional<std::string> mta_formula_of(std::string_view spelled) {
  if (std::optional<std::string> text = matched(workbook_forms(), spelled)) return text;
  return matched(READ_AS_WELL, spelled);
}

namespace {

std::string operand_spelled_back(std::string_view operand) {
  if (is_number_literal(operand))
    return std::to_string(static_cast<uint32_t>(parse_number(operand).value));
  CellRef ref = parse_cell_ref(operand);
  return cell_reference(ref.col, ref.row);
}

} // namespace

// Gives an mta formula the same spelling that mta_text produces: a leading "+", literals as
// unsigned 32-bit numbers and range corners in order, so "@AVG(B6..B2)" becomes "@AVG(B2..B6)". A
// change to either spelling has to be made in both. There is no failure result, so the text must
// be a formula that parse_formula can split.
std::string spelled_back(std::string_view sjis_formula) {
  FormulaParts parts = parse_formula(sjis_formula);
  switch (parts.form) {
  case FormulaForm::SingleOperand: return "+" + operand_spelled_back(parts.first);
  case FormulaForm::Operator:
    return "+" + operand_spelled_back(parts.first) + parts.op + operand_spelled_back(parts.second);
  case FormulaForm::Sum:
  case FormulaForm::Average: break;
  }
  CellRef from = parse_cell_ref(parts.first);
  CellRef to = parse_cell_ref(parts.second);
  return std::string(formula_function(parts.form)->name) + "(" +
         cell_reference(std::min(from.col, to.col), std::min(from.row, to.row)) + ".." +
         cell_reference(std::max(from.col, to.col), std::max(from.row, to.row)) + ")";
}
