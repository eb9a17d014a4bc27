// The way back from a workbook's formula to mta's: the formula in either file's grammar brought
// to one spelling (xlsx's, without $ marks, spaces or lower case; ods's [.A1:.A9] as A1:A9 and its
// ";" as ","), moved as a shared formula is moved to each of its cells, then matched against the
// table of forms (exchange/workbook_forms.h) that the export fills: the form that matches gives the
// mta formula. A formula that no form matches, or whose operands mta cannot hold (a reference
// beyond G150, to another sheet, a literal beyond 32 bits), has no mta form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class FormulaGrammar { Xlsx, Ods };

// The formula (without its "=" or "of:=") in the xlsx spelling, its relative references moved by
// the given columns and rows; none when it refers to another sheet or moves off the sheet.
std::optional<std::string> xlsx_spelling(std::string_view formula, FormulaGrammar grammar,
                                         int move_cols = 0, int move_rows = 0);

// The mta formula ("+B1*2", "@SUM(A1..A9)") of a formula in the xlsx spelling; none when it has
// no mta form.
std::optional<std::string> mta_formula_of(std::string_view spelled);

// A valid mta formula as the way back spells it: references as "B1", literals by their 32-bit
// value from 0 up ("０１２" as "12", "-5" as "4294967291"), a range from its lower end. The export
// keeps a formula spelled otherwise in a comment beside its live form, so that it comes back as
// it was typed.
std::string spelled_back(std::string_view sjis_formula);
