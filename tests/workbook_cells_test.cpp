// The workbook's cells: which formulas become the engine's own formulas and which are written as
// their values, how numbers and texts are written, and the values of the pass.
#include <gtest/gtest.h>

#include "calc_fixture.h"
#include "exchange/workbook_cells.h"

namespace {

using Cells = std::vector<std::pair<std::string, std::string>>;

class WorkbookCells : public CalcTest {
protected:
  // The sheet as a load leaves it (one recalculation), then mapped.
  static WorkbookSheet mapped(const Cells &cells) {
    put_all(cells);
    recalculate_all();
    return workbook_sheet();
  }
  static const WorkbookCell &cell(const WorkbookSheet &sheet_cells, std::string_view ref) {
    return sheet_cells.at(at(ref).col, at(ref).row);
  }
};

struct FormulaCase {
  Cells cells;
  std::string ref;
  std::string engine_formula; // empty: written as its value, the formula in a comment
  double value;
};

TEST_F(WorkbookCells, FormulasAreLiveExactlyWhereTheEngineGetsMtasValue) {
  const FormulaCase cases[] = {
      {{{"A1", "6"}, {"B1", "+A1*2"}}, "B1", "=A1*2", 12},
      {{{"A1", "6"}, {"A2", "7"}, {"A3", "@SUM(A1..A2)"}}, "A3", "=SUM(A1:A2)", 13},
      {{{"A1", "6"}, {"A2", "7"}, {"A3", "@SUM(A2..A1)"}}, "A3", "=SUM(A1:A2)", 13},
      {{{"A1", "1"}, {"B1", "2"}, {"C1", "2"}, {"D1", "@AVG(A1..C1)"}},
       "D1",
       "=ROUND(SUM(A1:C1)*10/3,0)/10",
       1.7},
      {{{"A1", "10"}, {"A5", "@AVG(A1..A4)"}}, "A5", "=ROUND(SUM(A1:A4)*10/4,0)/10", 2.5},
      {{{"A1", "7"}, {"B1", "2"}, {"C1", "+A1/B1"}}, "C1", "=IF(B1=0,0,ROUND(A1*10/B1,0)/10)", 3.5},
      {{{"A1", "5"}, {"C1", "+A1/B1"}}, "C1", "=IF(B1=0,0,ROUND(A1*10/B1,0)/10)", 0},
      {{{"A1", "-1"}, {"C1", "+A1/2"}}, "C1", "=IF(2=0,0,ROUND(A1*10/2,0)/10)", -0.5},
      {{{"A1", "1"}, {"C1", "+A1/20"}}, "C1", "=IF(20=0,0,ROUND(A1*10/20,0)/10)", 0.1},
      {{{"C1", "+7/2"}, {"D1", "+C1*10"}}, "D1", "=TRUNC(C1)*10", 30},
      {{{"A1", "12.9"}, {"B1", "+A1*2"}}, "B1", "=TRUNC(A1)*2", 24},
      {{{"A1", "日本"_sj}, {"A2", "12"}, {"A3", "@SUM(A1..A2)"}}, "A3", "=SUM(A1:A2)", 12},
      {{{"A1", "2147483647"}, {"B1", "+A1-1"}}, "B1", "=A1-1", 2147483646},
      {{{"B1", "+A1*2147483648"}}, "B1", "=A1*(-2147483648)", 0},
      {{{"A1", "3"}, {"B1", "+A1*2.5"}}, "B1", "=A1*0", 0},
      {{{"A7", "4"}, {"B1", "+A007+C１"_sj}}, "B1", "=A7+C1", 4},
      {{{"B1", "@SUM(A1..A9)xyz"}}, "B1", "=SUM(A1:A9)", 0},
      {{{"A1", "+５"_sj}}, "A1", "=5", 5},
      // Inputs further down (a total above its rows).
      {{{"A1", "@SUM(A2..A3)"}, {"A2", "4"}, {"A3", "1"}}, "A1", "=SUM(A2:A3)", 5},
      {{{"A1", "+B2*2"}, {"B2", "4"}}, "A1", "=B2*2", 8},
      // A quotient or an average read through its integer part, also where it is whole today.
      {{{"A1", "8"}, {"B1", "2"}, {"C1", "+A1/B1"}, {"D1", "+C1*3"}}, "D1", "=TRUNC(C1)*3", 12},
      {{{"A1", "8"}, {"B1", "2"}, {"B2", "+A1/B1"}, {"B3", "@SUM(B1..B2)"}},
       "B3",
       "{=SUM(TRUNC(B1:B2))}",
       6},
      {{{"A1", "7"}, {"A2", "@AVG(A1..A1)"}, {"A3", "@AVG(A1..A2)"}},
       "A3",
       "{=ROUND(SUM(TRUNC(A1:A2))*10/2,0)/10}",
       7},
      {{{"A1", "7"}, {"B1", "2"}, {"C1", "+A1/B1"}, {"D1", "+C1"}}, "D1", "=TRUNC(C1)", 3},
      {{{"A1", "12.9"}, {"A2", "@SUM(A1..A1)"}}, "A2", "{=SUM(TRUNC(A1:A1))}", 12},
      {{{"A1", "+7/2"}, {"A2", "@SUM(A1..A1)"}}, "A2", "{=SUM(TRUNC(A1:A1))}", 3},
      // Division by a literal 0 gives 0.0 as a divisor cell's 0 does.
      {{{"A1", "5"}, {"B1", "+A1/0"}}, "B1", "=IF(0=0,0,ROUND(A1*10/0,0)/10)", 0},
      // 32-bit wrapping: the engine would not wrap.
      {{{"A1", "2147483647"}, {"B1", "+A1+1"}}, "B1", "", -2147483648.0},
      {{{"A1", "65536"}, {"B1", "+A1*A1"}}, "B1", "", 0},
      {{{"A1", "2147483647"}, {"A2", "1"}, {"A3", "@SUM(A1..A2)"}}, "A3", "", -2147483648.0},
      {{{"A1", "-2147483648"}, {"B1", "-1"}, {"C1", "+A1/B1"}}, "C1", "", -2147483648.0},
      // A text whose leading number counts: the engine reads 0 from a text.
      {{{"A1", "3.14abc"}, {"B1", "+A1*2"}}, "B1", "", 6},
      {{{"A1", "１２"_sj}, {"B1", "+A1+1"}}, "B1", "", 13},
      {{{"A1", "12.5円"_sj}, {"A3", "@SUM(A1..A2)"}}, "A3", "", 12},
      // A text as an operand: engines read texts differently.
      {{{"A1", "5kg"}, {"B1", "+A1*2"}}, "B1", "", 0},
      {{{"A1", " 5"}, {"B1", "+A1*2"}}, "B1", "", 0},
      // A label beside a cell read through TRUNC: TRUNC of a label is no number.
      {{{"A1", "品名"_sj}, {"A2", "+7/2"}, {"A3", "@SUM(A1..A2)"}}, "A3", "", 3},
      // A formula that reads one written as its value.
      {{{"A1", "65536"}, {"B1", "+A1*A1"}, {"C1", "+B1+1"}}, "C1", "", 1},
      {{{"A1", "65536"}, {"A2", "+A1*A1"}, {"A3", "@SUM(A1..A2)"}}, "A3", "", 65536},
      // Its own cell, in an operand or a range: the pass adds its value from before.
      {{{"A1", "1"}, {"A2", "2"}, {"A3", "@SUM(A1..A3)"}}, "A3", "", 6},
      {{{"A1", "+A1+1"}}, "A1", "", 2},
      // A formula further down: the pass read its value from before.
      {{{"A1", "+A2"}, {"A2", "+A3"}, {"A3", "+5"}}, "A1", "", 0},
      {{{"A1", "@SUM(A2..A3)"}, {"A2", "+B2*2"}, {"B2", "4"}, {"A3", "1"}}, "A1", "", 9},
  };
  for (const FormulaCase &c : cases) {
    fresh_sheet();
    WorkbookSheet result = mapped(c.cells);
    const WorkbookCell &mapped_cell = cell(result, c.ref);
    SCOPED_TRACE(c.cells.back().second);
    if (c.engine_formula.empty()) {
      EXPECT_EQ(mapped_cell.kind, WorkbookCellKind::FormulaValue);
      EXPECT_EQ(mapped_cell.text, text(c.ref));
    } else {
      EXPECT_EQ(mapped_cell.kind, WorkbookCellKind::LiveFormula);
      EXPECT_EQ(mapped_cell.text, c.engine_formula);
      EXPECT_EQ(mapped_cell.array, c.engine_formula.starts_with('{'));
    }
    EXPECT_EQ(mapped_cell.number, c.value);
  }
}

TEST_F(WorkbookCells, FormulasThatReadEachOtherInACircleAreWrittenAsValues) {
  WorkbookSheet result = mapped({{"A1", "+B1"}, {"B1", "+A1"}});
  EXPECT_EQ(cell(result, "A1").kind, WorkbookCellKind::FormulaValue);
  EXPECT_EQ(cell(result, "B1").kind, WorkbookCellKind::FormulaValue);
}

TEST_F(WorkbookCells, ResultsAreThoseOfOneMorePassAfterTheLoad) {
  // The recalculation leaves A1 at 0 (A2 was not yet calculated); the pass reads A2's 5.
  WorkbookSheet result = mapped({{"A1", "+A2"}, {"A2", "+A3"}, {"A3", "5"}});
  EXPECT_EQ(cell(result, "A1").number, 5);
  EXPECT_EQ(cell(result, "A2").number, 5);
  EXPECT_EQ(value("A1"), 5);
  // A1 reads a formula further down: the engine would not read what the pass read.
  EXPECT_EQ(cell(result, "A1").kind, WorkbookCellKind::FormulaValue);
  EXPECT_EQ(cell(result, "A2").text, "=A3");
}

struct WrittenCase {
  std::string text;
  WorkbookCellKind kind;
  double number;
  std::string format;
};

TEST_F(WorkbookCells, NumbersAreNumbersWhereTheirFormatGivesBackTheirText) {
  const WrittenCase cases[] = {
      {"12", WorkbookCellKind::Number, 12, "0"},
      {"-5", WorkbookCellKind::Number, -5, "0"},
      {"12.50", WorkbookCellKind::Number, 12.5, "0.00"},
      {"-0.5", WorkbookCellKind::Number, -0.5, "0.0"},
      {"007", WorkbookCellKind::Number, 7, "000"},
      {"0", WorkbookCellKind::Number, 0, "0"},
      {"123456789012345", WorkbookCellKind::Number, 123456789012345.0, "0"},
      {"1234567890123456", WorkbookCellKind::Text, 0, ""},
      {"-0", WorkbookCellKind::Text, 0, ""},
      {".5", WorkbookCellKind::Text, 0, ""},
      {"5.", WorkbookCellKind::Text, 0, ""},
      {"1-2", WorkbookCellKind::Text, 0, ""},
      {"1.2.3", WorkbookCellKind::Text, 0, ""},
      {"-", WorkbookCellKind::Text, 0, ""},
      {"品名"_sj, WorkbookCellKind::Text, 0, ""},
      {" 5", WorkbookCellKind::Text, 0, ""},
  };
  for (const WrittenCase &c : cases) {
    fresh_sheet();
    WorkbookSheet result = mapped({{"B2", c.text}});
    const WorkbookCell &written = cell(result, "B2");
    SCOPED_TRACE(c.text);
    EXPECT_EQ(written.kind, c.kind);
    EXPECT_EQ(written.number, c.number);
    EXPECT_EQ(written.format, c.format);
    if (c.kind == WorkbookCellKind::Text) { EXPECT_EQ(written.text, c.text); }
  }
  EXPECT_EQ(cell(mapped({{"A1", "+7/2"}}), "A1").format, "0.0");
  EXPECT_EQ(cell(mapped({{"A1", "+7*2"}}), "A1").format, "0");
}

TEST_F(WorkbookCells, TheSheetIsTheUsedExtent) {
  WorkbookSheet result = mapped({{"B3", "1"}, {"A1", "+B3"}});
  EXPECT_EQ(result.cols, 2);
  EXPECT_EQ(result.rows, 3);
  EXPECT_EQ(cell(result, "A2").kind, WorkbookCellKind::Empty);
}

} // namespace
