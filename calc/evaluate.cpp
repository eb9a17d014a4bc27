// Evaluation of formulas. All arithmetic is on 32-bit values wrapping modulo 2^32, done in
// unsigned or 64-bit arithmetic so that no overflow is undefined.
#include "calc/evaluate.h"

#include <cstdlib>

#include "calc/cell_range.h"
#include "calc/formula.h"
#include "calc/formula_functions.h"
#include "calc/number.h"
#include "core/sheet.h"

namespace {

// value is what the cell stores and text is what it shows. one_decimal is set for quotients and
// for functions not shown as integers, where value holds just the integer part: 7 / 2 stores 3 and
// shows 3.5.
struct Result {
  int32_t value;
  ResultText text;
  std::optional<RoundedQuotient> one_decimal;
};

// Sums, differences and products are taken on unsigned values and converted back, so 2147483647 +
// 1 gives -2147483648 instead of undefined signed overflow.
int32_t wrapping(uint32_t value) { return static_cast<int32_t>(value); }
uint32_t bits(int32_t value) { return static_cast<uint32_t>(value); }

ResultText integer_text(int32_t value) {
  char digits[MAX_NUMBER_TEXT];
  ResultText text;
  text.set({digits, write_number(value, digits)});
  return text;
}

Result integer_result(int32_t value) { return {value, integer_text(value), std::nullopt}; }

// Division by zero gives 0 and "0.0"; it is not an error.
Result quotient_result(int32_t a, int32_t n) {
  // Zero is caught here because rounded_quotient divides by n without a check.
  RoundedQuotient quotient = n == 0 ? RoundedQuotient{0, 0} : rounded_quotient(a, n);
  return {quotient.q, one_decimal_text(quotient), quotient};
}

Result apply_operator(char op, int32_t left, int32_t right) {
  switch (op) {
  case '+': return integer_result(wrapping(bits(left) + bits(right)));
  case '-': return integer_result(wrapping(bits(left) - bits(right)));
  case '*': return integer_result(wrapping(bits(left) * bits(right)));
  // This is "/", the one operator left: the parser's operator search accepts just the four, and a
  // single operand returns before this call.
  default: return quotient_result(left, right);
  }
}

// A number literal's value, or the referenced cell's operand value; none for an invalid reference.
std::optional<int32_t> operand_value(std::string_view operand) {
  if (is_number_literal(operand)) return parse_number(operand).value;
  CellRef ref = parse_cell_ref(operand);
  if (!is_valid_ref(ref)) return std::nullopt;
  return cell_operand_value(ref.col, ref.row);
}

std::optional<Result> evaluate_operator_form(const FormulaParts &parts) {
  std::optional<int32_t> left = operand_value(parts.first);
  if (!left) return std::nullopt;
  if (parts.form == FormulaForm::SingleOperand) return integer_result(*left);
  std::optional<int32_t> right = operand_value(parts.second);
  // A missing right operand ends here too: empty text is no number literal and parses as the
  // invalid reference {0, 0}.
  if (!right) return std::nullopt;
  return apply_operator(parts.op, *left, *right);
}

std::optional<Result> evaluate_function(const FormulaFunction &function,
                                        const FormulaParts &parts) {
  CellRef from = parse_cell_ref(parts.first);
  CellRef to = parse_cell_ref(parts.second);
  // The functions index the sheet straight from these ends, so an invalid range must stop before
  // function.value.
  if (!is_valid_range(from, to)) return std::nullopt;
  RoundedQuotient value = function.value({from, to});
  if (function.shown == ResultShown::Integer) return integer_result(value.q);
  return Result{value.q, one_decimal_text(value), value};
}

} // namespace

// Long division in 64 bits: d is the first decimal, e the second, which decides the rounding. For
// 2 / 3, q = 0, d = 6 and e = 6, so d becomes 7. Division truncates toward zero, so the remainders
// and both decimals carry the sign of the result.
RoundedQuotient rounded_quotient(int32_t a, int32_t n) {
  int64_t q = int64_t{a} / n;
  int64_t r = a - q * n;
  int64_t d = 10 * r / n;
  int64_t r2 = 10 * r - d * n;
  int64_t e = 10 * r2 / n;
  if (e >= 5) ++d;
  if (e <= -5) --d;
  // Rounding can carry into the integer part: 299 / 100 has q = 2, d = 9 and e = 9, so d becomes
  // 10 and the result is {3, 0}. d / 10 is -1 for a negative quotient, which carries the other
  // way.
  if (d == 10 || d == -10) {
    q += d / 10;
    d = 0;
  }
  return {wrapping(static_cast<uint32_t>(q)), static_cast<int>(d)};
}

ResultText one_decimal_text(RoundedQuotient quotient) {
  char digits[MAX_NUMBER_TEXT];
  size_t length = write_number(quotient.q, digits);
  ResultText text;
  // A zero integer part has no sign of its own, so {0, -5} needs the minus added to read "-0.5";
  // in {-3, -5} it comes with the -3.
  if (quotient.d < 0 && quotient.q == 0) text.set("-");
  text.append({digits, length});
  text.append(".");
  char digit = static_cast<char>('0' + std::abs(quotient.d));
  text.append({&digit, 1});
  return text;
}

int32_t cell_operand_value(int col, int row) { return operand_of(cell_at(col, row)); }

std::optional<Evaluation> evaluate_formula_result(int col, int row) {
  FormulaParts parts = parse_formula(cell_text(col, row));
  // Null for the operator and single-operand forms, which no formula function handles.
  const FormulaFunction *function = formula_function(parts.form);
  std::optional<Result> result =
      function ? evaluate_function(*function, parts) : evaluate_operator_form(parts);
  if (!result) return std::nullopt;
  // Formulas that refer to this cell read this stored value; they do not evaluate it themselves. A
  // chain of formulas is thus up to date only when the cells referred to are evaluated first.
  set_cell_value(col, row, result->value);
  return Evaluation{result->text, result->one_decimal};
}

std::optional<ResultText> evaluate_formula(int col, int row) {
  std::optional<Evaluation> result = evaluate_formula_result(col, row);
  if (!result) return std::nullopt;
  return result->text;
}
