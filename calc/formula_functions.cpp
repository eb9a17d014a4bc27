// The table of formula functions and their computations over a checked range
// (calc/cell_range.h walks it).
#include "calc/formula_functions.h"

#include <algorithm>

namespace {

// The operand values of the range's cells added modulo 2^32, as all of the arithmetic.
int32_t range_sum(CellRange range) {
  uint32_t sum = 0;
  for_each_operand(range, [&sum](int32_t operand) { sum += static_cast<uint32_t>(operand); });
  return static_cast<int32_t>(sum);
}

RoundedQuotient sum_value(CellRange range) { return {range_sum(range), 0}; }

RoundedQuotient average_value(CellRange range) {
  return rounded_quotient(range_sum(range), range_count(range));
}

constexpr FormulaFunction FUNCTIONS[] = {
    {"@SUM", FormulaForm::Sum, sum_value, ResultShown::Integer},
    {"@AVG", FormulaForm::Average, average_value, ResultShown::OneDecimal},
};

// The parser skips a name by its length in bytes as that many characters, so a name is plain
// ASCII; a name that begins with an earlier row's name would never be found; and the evaluation
// finds a row by its form.
constexpr bool is_function_name(std::string_view name) {
  return name.size() >= 2 && name[0] == '@' &&
         std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

constexpr bool rows_are_sound() {
  for (size_t i = 0; i < std::size(FUNCTIONS); ++i) {
    if (!is_function_name(FUNCTIONS[i].name)) return false;
    if (FUNCTIONS[i].form == FormulaForm::Operator ||
        FUNCTIONS[i].form == FormulaForm::SingleOperand)
      return false;
    for (size_t earlier = 0; earlier < i; ++earlier)
      if (FUNCTIONS[i].name.starts_with(FUNCTIONS[earlier].name) ||
          FUNCTIONS[i].form == FUNCTIONS[earlier].form)
        return false;
  }
  return true;
}
static_assert(rows_are_sound(),
              "each row: \"@\" and capitals, shadowing no later name, a form of its own");

} // namespace

std::span<const FormulaFunction> formula_functions() { return FUNCTIONS; }

const FormulaFunction *formula_function(FormulaForm form) {
  for (const FormulaFunction &function : FUNCTIONS)
    if (function.form == form) return &function;
  return nullptr;
}
