// Parsing of cell references, ranges and formula texts.
//
// Searches walk the text by characters, so a byte that is the second half of a double-byte
// character never counts as ".", ")" or an operator.
#include "calc/formula.h"

#include "calc/formula_functions.h"
#include "calc/number.h"
#include "core/sheet.h"
#include "core/sjis.h"

namespace {

constexpr std::string_view OPERATORS = "+-*/";

// Byte offset of the first character that is one of the operators, or npos.
size_t find_operator(std::string_view text) {
  for (size_t i = 0; i < text.size(); i += sjis::char_length(text, i))
    if (sjis::char_length(text, i) == 1 && OPERATORS.find(text[i]) != std::string_view::npos)
      return i;
  return std::string_view::npos;
}

// The text before the first occurrence of the mark, and what follows the mark; a missing mark
// gives the empty text before it (an invalid range end) and nothing after it.
std::string_view take_until(std::string_view &rest, std::string_view mark) {
  size_t at = sjis::find_bytes(rest, mark);
  if (at == std::string_view::npos) {
    rest = {};
    return {};
  }
  std::string_view before = rest.substr(0, at);
  rest.remove_prefix(at + mark.size());
  return before;
}

// "@SUM(A1..A10)": the character after the name is dropped unchecked ("@SUM[A1..A3)" sums too,
// "@SUMX(A1..A3)" has the first end "(A1"), everything after ")" is ignored.
FormulaParts parse_function(std::string_view text, const FormulaFunction &function) {
  std::string_view rest = text.substr(sjis::char_offset(text, function.name.size() + 1));
  std::string_view first = take_until(rest, "..");
  std::string_view second = take_until(rest, ")");
  return {function.form, 0, first, second};
}

FormulaParts parse_operator_form(std::string_view text) {
  std::string_view u = text.substr(1);
  size_t at = find_operator(u);
  if (at == std::string_view::npos) return {FormulaForm::SingleOperand, 0, u, {}};
  return {FormulaForm::Operator, u[at], u.substr(0, at), u.substr(at + 1)};
}

} // namespace

std::string cell_reference(int col, int row) {
  return std::string(1, static_cast<char>('A' + col - 1)) + format_number(row);
}

CellRef parse_cell_ref(std::string_view text) {
  if (text.empty()) return {0, 0};
  int col = (text[0] >= 'A' && text[0] <= 'G') ? text[0] - 'A' + 1 : 0;
  return {col, parse_number(text.substr(1)).value};
}

bool is_valid_ref(CellRef ref) {
  return ref.col >= 1 && ref.col <= COLUMN_COUNT && ref.row >= 1 && ref.row <= ROW_COUNT;
}

bool is_valid_range(CellRef from, CellRef to) {
  return is_valid_ref(from) && is_valid_ref(to) && (from.col == to.col || from.row == to.row);
}

// The first character is a digit exactly when parse_number reads it alone as a number.
bool is_number_literal(std::string_view operand) {
  if (operand.empty()) return false;
  return parse_number(operand.substr(0, sjis::char_length(operand, 0))).valid;
}

FormulaParts parse_formula(std::string_view text) {
  for (const FormulaFunction &function : formula_functions())
    if (text.starts_with(function.name)) return parse_function(text, function);
  return parse_operator_form(text);
}
