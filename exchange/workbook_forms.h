// The table of forms: each mta formula form beside the workbook formula that computes its value,
// written once. The export fills a form's holes with the workbook's operands; the way back
// (a workbook formula read as an mta formula) matches a formula against the same patterns.
//
// A pattern is the workbook formula without its "=", in the grammar of an xlsx file, with holes:
// {a} the left (or single) operand, {b} the right operand, {r} the range of a function, {n} the
// number of cells in that range. An operand is a reference ("B1"), a reference through TRUNC
// ("TRUNC(B1)", where the cell may hold a first decimal) or a literal ("12", "(-5)"); a range is
// "A1:A9", or "TRUNC(A1:A9)" in an array formula where a cell of it may hold a first decimal. A
// hole may stand more than once in a pattern; each stands for the same text.
//
// The way back reads a formula written by mta, LibreOffice or Gnumeric: brought to this grammar
// first (no "=", "of:=" or array braces; ods references "[.A1]" and "[.A1:.A9]" as "A1" and
// "A1:A9"; ";" as ","; no "$" or blanks; names in capitals), it is an mta formula where a row's
// pattern matches with each hole filled as above, the same text wherever a hole repeats and {n}
// the count of {r}'s cells. The mta formula is the row's form with the holes' references,
// without TRUNC (mta reads the integer part anyway): "+A1/B1", "@AVG(B2..B6)".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "calc/formula.h"

struct WorkbookForm {
  FormulaForm form;
  char op; // the operator of FormulaForm::Operator, else 0
  std::string_view pattern;
  // The engine's exact result for whole-number operands: the left and right operand of an
  // operator form, the cells of a function's range in order. In tenths where mta shows a first
  // decimal.
  int64_t (*exact)(std::span<const int64_t> operands);
};

// The texts that fill the holes.
struct FormHoles {
  std::string a, b, r, n;
};

// Every form, in the order the way back should try them.
std::span<const WorkbookForm> workbook_forms();
// The form of an mta formula; none for a function written as its value.
const WorkbookForm *workbook_form(FormulaForm form, char op);
// The pattern with its holes filled.
std::string fill_form(std::string_view pattern, const FormHoles &holes);
// Whether mta shows the result with a first decimal (a quotient, @AVG), which the workbook holds
// as it is and other formulas read through TRUNC.
bool shows_one_decimal(FormulaForm form, char op);
// 10 * a / n rounded to an integer, halves away from zero, as mta rounds a quotient; 0 for n 0.
int64_t rounded_tenths(int64_t a, int64_t n);
