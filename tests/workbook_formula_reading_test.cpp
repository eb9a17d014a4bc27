// The way back from a workbook formula to mta's: every form the export writes, in either file's
// grammar and as other engines rewrite it, comes back as its mta formula; a formula without an mta
// form, or with operands mta cannot hold, has none; a shared formula moves with its cell.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "exchange/workbook_formula_reading.h"

namespace {

std::optional<std::string> back(const std::string &formula,
                                FormulaGrammar grammar = FormulaGrammar::Xlsx) {
  std::optional<std::string> spelled = xlsx_spelling(formula, grammar);
  return spelled ? mta_formula_of(*spelled) : std::nullopt;
}

TEST(WorkbookFormulaReading, EveryFormOfTheExportComesBack) {
  struct Case {
    const char *workbook;
    FormulaGrammar grammar;
    const char *mta;
  };
  const Case cases[] = {
      {"B1", FormulaGrammar::Xlsx, "+B1"},
      {"B1*2", FormulaGrammar::Xlsx, "+B1*2"},
      {"A1/B1", FormulaGrammar::Xlsx, "+A1/B1"},
      {"IF(B1=0,0,ROUND(A1*10/B1,0)/10)", FormulaGrammar::Xlsx, "+A1/B1"},
      {"IF(5=0,0,ROUND(TRUNC(A1)*10/5,0)/10)", FormulaGrammar::Xlsx, "+A1/5"},
      {"TRUNC(C1)+TRUNC(C2)", FormulaGrammar::Xlsx, "+C1+C2"},
      {"A1-(-5)", FormulaGrammar::Xlsx, "+A1-4294967291"},
      {"SUM(A1:A9)", FormulaGrammar::Xlsx, "@SUM(A1..A9)"},
      {"SUM(TRUNC(A1:A9))", FormulaGrammar::Xlsx, "@SUM(A1..A9)"},
      {"ROUND(SUM(B2:B6)*10/5,0)/10", FormulaGrammar::Xlsx, "@AVG(B2..B6)"},
      {"ROUND(SUM(TRUNC(B1:F1))*10/5,0)/10", FormulaGrammar::Xlsx, "@AVG(B1..F1)"},
      // Gnumeric writes a range of one cell as the cell.
      {"ROUND(SUM(C1)*10/1,0)/10", FormulaGrammar::Xlsx, "@AVG(C1..C1)"},
      // What people write for a quotient and an average.
      {"AVERAGE(B2:B6)", FormulaGrammar::Xlsx, "@AVG(B2..B6)"},
      // As people and other engines write them: absolute marks, blanks, lower case.
      {"$B$1 * 2", FormulaGrammar::Xlsx, "+B1*2"},
      {"sum(a1:$A$9)", FormulaGrammar::Xlsx, "@SUM(A1..A9)"},
      {"[.B2]*[.C2]", FormulaGrammar::Ods, "+B2*C2"},
      {"SUM([.$D$2:.D6])", FormulaGrammar::Ods, "@SUM(D2..D6)"},
      {"IF([.B1]=0;0;ROUND([.A1]*10/[.B1];0)/10)", FormulaGrammar::Ods, "+A1/B1"},
      {"ROUND(SUM([.B2:.B6])*10/5;0)/10", FormulaGrammar::Ods, "@AVG(B2..B6)"},
  };
  for (const Case &c : cases) EXPECT_EQ(back(c.workbook, c.grammar), c.mta) << c.workbook;
}

TEST(WorkbookFormulaReading, AFormulaWithoutAnMtaFormHasNone) {
  const char *const formulas[] = {
      "VLOOKUP(A2,A1:B3,2,FALSE)",
      "B1*2+1",
      "H1*2",                            // beyond column G
      "A151",                            // beyond row 150
      "Sheet2!A1",                       // another sheet
      "SUM(A1:B9)",                      // neither one column nor one row
      "ROUND(SUM(B2:B6)*10/4,0)/10",     // not the range's count
      "IF(B1=0,0,ROUND(A1*10/C1,0)/10)", // the holes differ
      "A1&\"x\"",
      "A1*99999999999", // beyond 32 bits
      "",
  };
  for (const char *formula : formulas) EXPECT_EQ(back(formula), std::nullopt) << formula;
  EXPECT_EQ(back("[$Other.A1]*2", FormulaGrammar::Ods), std::nullopt);
}

TEST(WorkbookFormulaReading, ASharedFormulaMovesItsRelativeReferences) {
  EXPECT_EQ(xlsx_spelling("A1*2", FormulaGrammar::Xlsx, 0, 2), "A3*2");
  EXPECT_EQ(xlsx_spelling("$A$1+A1+B$1", FormulaGrammar::Xlsx, 1, 3), "A1+B4+C1");
  EXPECT_EQ(xlsx_spelling("SUM(A1:A3)", FormulaGrammar::Xlsx, 2, 0), "SUM(C1:C3)");
  EXPECT_EQ(xlsx_spelling("A2*2", FormulaGrammar::Xlsx, 0, -2), std::nullopt);
}

// What the export keeps in a comment beside a live formula: every spelling but the way back's own.
TEST(WorkbookFormulaReading, AFormulaIsSpelledBackAsTheWayBackSpellsIt) {
  struct Case {
    const char *typed, *spelled;
  };
  const Case cases[] = {
      {"+B1*2", "+B1*2"},
      {"+A01", "+A1"},
      {"+\x82\x50\x82\x51*2", "+12*2"}, // full-width digits
      {"+A1-4294967291", "+A1-4294967291"},
      {"@SUM(A9..A1)", "@SUM(A1..A9)"},
      {"@AVG(B1..F1)xyz", "@AVG(B1..F1)"},
  };
  for (const Case &c : cases) EXPECT_EQ(spelled_back(c.typed), c.spelled) << c.typed;
}

} // namespace
