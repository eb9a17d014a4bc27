// Layer calc/, above console/: numbers, formulas, evaluation, recalculation and the display text.
//
// Evaluation of a cell's formula: what a referenced cell contributes, the four operators, the
// formula functions (calc/formula_functions.h), the rounded one-decimal quotient and the text of
// a result.
#pragma once

#include <cstdint>
#include <optional>

#include "core/strvar.h"

// a / n rounded to one decimal, halves away from zero: the integer part q (toward zero) and the
// first decimal d, which has the sign of the rounded quotient. 7 / 2 is {3, 5}, -1 / 2 is {0, -5}.
struct RoundedQuotient {
  int32_t q;
  int d;
};

// Exact for every pair with n != 0; -2147483648 / -1 wraps to q = -2147483648.
RoundedQuotient rounded_quotient(int32_t a, int32_t n);

// The text of a successful result: "42", "-7", or the one-decimal form "3.5", "-0.5".
using ResultText = StrVar<16>;
ResultText one_decimal_text(RoundedQuotient quotient);

// The cell's value when it is not 0, otherwise parse_number of its text up to its first ".".
int32_t cell_operand_value(int col, int row);

// A successful result: its text, and for a one-decimal result ("3.5") the rounded quotient that
// the text shows.
struct Evaluation {
  ResultText text;
  std::optional<RoundedQuotient> one_decimal;
};

// Evaluates the formula of the cell at col, row and stores the integer result in its value. An
// invalid formula leaves the value as it was and gives no result.
std::optional<Evaluation> evaluate_formula_result(int col, int row);

// The text of evaluate_formula_result.
std::optional<ResultText> evaluate_formula(int col, int row);
