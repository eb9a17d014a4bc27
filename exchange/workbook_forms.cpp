// The table of forms (exchange/workbook_forms.h). A quotient is rounded to one decimal by ROUND of
// ten times it, which rounds halves away from zero as mta does; a divisor of 0 gives 0, as mta
// divides by 0, through IF, which no engine evaluates beyond the branch it takes.
#include "exchange/workbook_forms.h"

#include <cstdlib>
#include <numeric>

#include "calc/formula_functions.h"

namespace {

using Operands = std::span<const int64_t>;

int64_t left(Operands v) { return v[0]; }
int64_t sum(Operands v) { return v[0] + v[1]; }
int64_t difference(Operands v) { return v[0] - v[1]; }
int64_t product(Operands v) { return v[0] * v[1]; }
int64_t quotient(Operands v) { return rounded_tenths(v[0], v[1]); }
int64_t total(Operands v) { return std::accumulate(v.begin(), v.end(), int64_t{0}); }
int64_t average(Operands v) { return rounded_tenths(total(v), static_cast<int64_t>(v.size())); }

constexpr WorkbookForm FORMS[] = {
    {FormulaForm::SingleOperand, 0, "{a}", left},
    {FormulaForm::Operator, '+', "{a}+{b}", sum},
    {FormulaForm::Operator, '-', "{a}-{b}", difference},
    {FormulaForm::Operator, '*', "{a}*{b}", product},
    {FormulaForm::Operator, '/', "IF({b}=0,0,ROUND({a}*10/{b},0)/10)", quotient},
    {FormulaForm::Sum, 0, "SUM({r})", total},
    {FormulaForm::Average, 0, "ROUND(SUM({r})*10/{n},0)/10", average},
};

} // namespace

std::span<const WorkbookForm> workbook_forms() { return FORMS; }

const WorkbookForm *workbook_form(FormulaForm form, char op) {
  for (const WorkbookForm &row : FORMS)
    if (row.form == form && row.op == (form == FormulaForm::Operator ? op : 0)) return &row;
  return nullptr;
}

std::string fill_form(std::string_view pattern, const FormHoles &holes) {
  std::string text;
  for (size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at] != '{' || at + 2 >= pattern.size() || pattern[at + 2] != '}') {
      text += pattern[at];
      continue;
    }
    char hole = pattern[at + 1];
    text += hole == 'a' ? holes.a : hole == 'b' ? holes.b : hole == 'r' ? holes.r : holes.n;
    at += 2;
  }
  return text;
}

bool shows_one_decimal(FormulaForm form, char op) {
  if (const FormulaFunction *function = formula_function(form))
    return function->shown == ResultShown::OneDecimal;
  return form == FormulaForm::Operator && op == '/';
}

int64_t rounded_tenths(int64_t a, int64_t n) {
  if (n == 0) return 0;
  int64_t numerator = 10 * a;
  int64_t tenths = numerator / n;
  int64_t rest = numerator % n;
  if (2 * std::abs(rest) >= std::abs(n)) tenths += (numerator < 0) != (n < 0) ? -1 : 1;
  return tenths;
}
