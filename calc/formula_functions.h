// The formula functions, @SUM and @AVG, as one table: the parser finds a function by its name,
// the evaluation computes its value over the range and shows the result as the row says. A new
// function is its FormulaForm (calc/formula.h), a row of the table and its computation
// (calc/formula_functions.cpp).
#pragma once

#include <span>
#include <string_view>

#include "calc/cell_range.h"
#include "calc/evaluate.h"
#include "calc/formula.h"

enum class ResultShown {
  Integer,    // "42"
  OneDecimal, // "3.5": the integer part is the value other formulas see
};

struct FormulaFunction {
  // "@SUM": "@" and upper-case letters, matched byte for byte at the start of the formula. The
  // character after it (normally "(") is dropped unchecked.
  std::string_view name;
  FormulaForm form;
  // The value over the range, which the evaluation has checked: its integer part and first
  // decimal (0 for a function shown as an integer).
  RoundedQuotient (*value)(CellRange range);
  ResultShown shown;
};

// Every function, in the order the parser tries their names.
std::span<const FormulaFunction> formula_functions();
// The function of a form; none for the operator forms.
const FormulaFunction *formula_function(FormulaForm form);
