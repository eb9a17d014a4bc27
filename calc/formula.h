// Cell references, ranges and the two forms of a formula text. A formula exists only as its text
// and is parsed again at every evaluation; the parts handed back are views into that text.
#pragma once

#include <string>
#include <string_view>

struct CellRef {
  int col; // 1-7 for "A"-"G", 0 for any other first byte
  int row; // parse_number of the rest, its validity ignored
};

CellRef parse_cell_ref(std::string_view text);
// The text of a reference: "B12" for column 2, row 12.
std::string cell_reference(int col, int row);
// Column 1-7 and row 1-150.
bool is_valid_ref(CellRef ref);
// Both ends valid and in one column or one row.
bool is_valid_range(CellRef from, CellRef to);

// An operand that begins with a half- or full-width digit; its value is parse_number of it all.
bool is_number_literal(std::string_view operand);

// Sum and Average are the forms of the formula functions (calc/formula_functions.h).
enum class FormulaForm { Sum, Average, Operator, SingleOperand };

struct FormulaParts {
  FormulaForm form;
  char op = 0;             // "+", "-", "*" or "/" in the operator form
  std::string_view first;  // the first range end, the left operand or the single operand
  std::string_view second; // the second range end or the right operand
};

// The parts of a formula text (one that begins with "+" or "@").
FormulaParts parse_formula(std::string_view text);
