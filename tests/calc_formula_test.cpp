// Cell kinds, cell references, ranges and the two formula forms.
#include <gtest/gtest.h>

#include "calc/formula.h"
#include "core/sheet.h"
#include "core/sjis.h"

namespace {

// A number is only "0"-"9", "." and "-" (the empty text passes too); a formula begins with "+" or
// "@"; any other text is a label.
TEST(CellKind, IsReadFromTheText) {
  // For a number only the set of characters counts, not their arrangement, so "1-2" and "1.2.3"
  // pass. One other character makes a label: the blank in "12 ", or full-width digits, although
  // parse_number reads those.
  struct Case {
    std::string text;
    bool number, formula;
  } cases[] = {
      {"", true, false},           {"-5", true, false},
      {"12.5", true, false},       {"1.5", true, false},
      {"-", true, false},          {".", true, false},
      {"1-2", true, false},        {"1.2.3", true, false},
      {"+A1", false, true},        {"@SUM(A1..A3)", false, true},
      {"+", false, true},          {"@", false, true},
      {"+5", false, true},         {"１２"_sj, false, false},
      {"１２３"_sj, false, false}, {"12abc", false, false},
      {"12 ", false, false},       {"-A1", false, false},
      {"=A1", false, false},       {" +A1", false, false},
      {"日本", false, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(is_numeric_text(c.text), c.number) << c.text;
    EXPECT_EQ(is_formula(c.text), c.formula) << c.text;
  }
}

// The column comes from the first byte alone: "A" to "G" stand for 1 to 7, and "a" or "H" gives 0.
// The rest must parse whole as a number, otherwise the row is 0, as for "A1 ". A bad half does not
// clear the other: "H1" keeps row 1. Valid rows run from 1 to 150.
TEST(CellRef, ColumnIsOneByteAndRowTheParsedRest) {
  struct Case {
    std::string text;
    int col, row;
    bool valid;
  };
  // The row wraps at 32 bits: 4294967297 is 2^32 + 1, which leaves 1, so that text is valid and
  // means A1. In "Ａ1" the column takes only the lead byte of the full-width letter, and its second
  // byte then spoils the row.
  const Case cases[] = {
      {"A1", 1, 1, true},        {"G150", 7, 150, true},   {"B007", 2, 7, true},
      {"C１２"_sj, 3, 12, true}, {"D1２"_sj, 4, 12, true}, {"a1", 0, 1, false},
      {"H1", 0, 1, false},       {"A0", 1, 0, false},      {"A151", 1, 151, false},
      {"A", 1, 0, false},        {"A-3", 1, -3, false},    {"A1 ", 1, 0, false},
      {" A1", 0, 0, false},      {"", 0, 0, false},        {"Ａ1"_sj, 0, 0, false},
      {"A1)", 1, 0, false},      {"A1.5", 1, 0, false},    {"A4294967297", 1, 1, true},
  };
  for (const auto &c : cases) {
    CellRef ref = parse_cell_ref(c.text);
    EXPECT_EQ(ref.col, c.col) << c.text;
    EXPECT_EQ(ref.row, c.row) << c.text;
    EXPECT_EQ(is_valid_ref(ref), c.valid) << c.text;
  }
}

// The ends may come in either order or be the same cell. A shared column is not enough: "H1" and
// "H2" both parse to column 0, yet the range fails because each end must be valid by itself.
TEST(Range, BothEndsValidInOneColumnOrOneRow) {
  struct Case {
    std::string from, to;
    bool valid;
  };
  const Case cases[] = {
      {"A1", "A10", true}, {"A10", "A1", true},   {"B3", "F3", true},  {"C5", "C5", true},
      {"A1", "B2", false}, {"A1", "A151", false}, {"H1", "H2", false}, {"A0", "A3", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(is_valid_range(parse_cell_ref(c.from), parse_cell_ref(c.to)), c.valid)
        << c.from << ".." << c.to;
}

TEST(NumberLiteral, BeginsWithAHalfOrFullWidthDigit) {
  const std::string literals[] = {"5", "2+3", "2.5", "1,000", "5 ", "０"_sj, "９x"_sj};
  for (const auto &text : literals) EXPECT_TRUE(is_number_literal(text)) << text;
  // In Shift-JIS a lone "\x82" and "Ａ" begin with the same lead byte as the full-width digits, so
  // the second byte must be checked too.
  const std::string others[] = {"", "-2", "A1", " 5", "－５"_sj, "\x82", "Ａ"_sj};
  for (const auto &text : others) EXPECT_FALSE(is_number_literal(text)) << text;
}

struct FormCase {
  std::string text;
  FormulaForm form;
  // 0 where the form has no operator; only the operator-form test compares it.
  char op;
  std::string first, second;
};

// After the four characters of the name, one character is dropped, even a two-byte bracket; the
// rest is cut at the first ".." and the following ")". In "@SUMX(A1..A3)" the X is dropped, so "("
// stays in the first end. Without ".." both ends are empty, without ")" only the second is.
TEST(ParseFormula, FunctionFormSkipsTheFifthCharacterUnchecked) {
  const FormCase cases[] = {
      {"@SUM(A1..A10)", FormulaForm::Sum, 0, "A1", "A10"},
      {"@SUM A1..A10)", FormulaForm::Sum, 0, "A1", "A10"},
      {"@SUM[A1..A3)", FormulaForm::Sum, 0, "A1", "A3"},
      {"@SUM(A1..A10)+5", FormulaForm::Sum, 0, "A1", "A10"},
      {"@SUM(A1..A9)xyz", FormulaForm::Sum, 0, "A1", "A9"},
      {"@SUM（A1..A3)"_sj, FormulaForm::Sum, 0, "A1", "A3"},
      {"@AVG(B2..B2)", FormulaForm::Average, 0, "B2", "B2"},
      {"@SUMX(A1..A3)", FormulaForm::Sum, 0, "(A1", "A3"},
      {"@SUM(A1.A10)", FormulaForm::Sum, 0, "", ""},
      {"@SUM(A1...A10)", FormulaForm::Sum, 0, "A1", ".A10"},
      {"@SUM(A1..A10", FormulaForm::Sum, 0, "A1", ""},
      {"@SUM", FormulaForm::Sum, 0, "", ""},
      {"@sum(A1..A10)", FormulaForm::SingleOperand, 0, "sum(A1..A10)", ""},
      {"+SUM(A1..A10)", FormulaForm::SingleOperand, 0, "SUM(A1..A10)", ""},
  };
  for (const auto &c : cases) {
    FormulaParts parts = parse_formula(c.text);
    EXPECT_EQ(parts.form, c.form) << c.text;
    EXPECT_EQ(parts.first, c.first) << c.text;
    EXPECT_EQ(parts.second, c.second) << c.text;
  }
}

// Position decides, not precedence: "+A1-B1*C1" splits at "-" and leaves "B1*C1" as one unsplit
// operand. The search starts after the leading "+" or "@", so "+-5" has the operator "-" and an
// empty first operand.
TEST(ParseFormula, OperatorFormSplitsAtTheEarliestOperatorCharacter) {
  const FormCase cases[] = {
      {"+A1+B1", FormulaForm::Operator, '+', "A1", "B1"},
      {"+A1+B1+C1", FormulaForm::Operator, '+', "A1", "B1+C1"},
      {"+A1*B1-C1", FormulaForm::Operator, '*', "A1", "B1-C1"},
      {"+A1-B1*C1", FormulaForm::Operator, '-', "A1", "B1*C1"},
      {"+10/4", FormulaForm::Operator, '/', "10", "4"},
      {"+A1*-2", FormulaForm::Operator, '*', "A1", "-2"},
      {"+-5", FormulaForm::Operator, '-', "", "5"},
      {"@5*2", FormulaForm::Operator, '*', "5", "2"},
      {"+A1+", FormulaForm::Operator, '+', "A1", ""},
      {"++", FormulaForm::Operator, '+', "", ""},
      {"+A5", FormulaForm::SingleOperand, 0, "A5", ""},
      {"@A1", FormulaForm::SingleOperand, 0, "A1", ""},
      {"+", FormulaForm::SingleOperand, 0, "", ""},
      {"+表/2"_sj, FormulaForm::Operator, '/', "表"_sj, "2"},
  };
  for (const auto &c : cases) {
    FormulaParts parts = parse_formula(c.text);
    EXPECT_EQ(parts.form, c.form) << c.text;
    EXPECT_EQ(parts.op, c.op) << c.text;
    EXPECT_EQ(parts.first, c.first) << c.text;
    EXPECT_EQ(parts.second, c.second) << c.text;
  }
}

} // namespace
