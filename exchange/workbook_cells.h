// How the calculated sheet goes into a workbook that another engine recalculates. A formula is
// written as the engine's own formula (its form from exchange/workbook_forms.h) wherever the engine
// computes mta's value for every whole-number input, not only for today's; otherwise the cell
// holds the value and keeps the mta formula for a comment. The decision comes from the formulas:
// - a cell that may hold a first decimal (a quotient, an @AVG, a number written with a decimal
//   point) is read through TRUNC, as mta reads its integer part; a range that holds one is summed
//   through TRUNC of each cell, in an array formula;
// - the pass over the sheet goes row by row; a formula that reads a formula later in the pass or
//   its own cell read a value from before the pass, which the engine does not have: it is written
//   as its value, and so is every formula that reads one written as its value;
// - a label is no operand (engines differ in which texts they read as numbers); in a range, where
//   SUM skips it, it counts only when mta reads 0 from it and no TRUNC is needed;
// - the result must be mta's for today's values: none wraps at 32 bits on the way.
// Labels or decimals that someone types into an input in another engine are read as that engine
// reads them.
#pragma once

#include <string>
#include <vector>

#include "core/sheet.h"

enum class WorkbookCellKind {
  Empty,
  Number,       // a number text written as its number
  Text,         // a label, or a number text that no number gives back
  LiveFormula,  // the engine's formula with mta's result as its cached value
  FormulaValue, // mta's result, the formula in a comment
};

struct WorkbookCell {
  WorkbookCellKind kind = WorkbookCellKind::Empty;
  // A number's value; a formula's result, a one-decimal result as tenths / 10.
  double number = 0;
  // The number format that shows it as mta does: "0", "0.0", "000", "0.00"; empty for a text.
  std::string format;
  // Text: the cell's text (Shift-JIS). LiveFormula: the engine formula, "=B1*2", or for an array
  // formula "{=SUM(TRUNC(A1:A3))}".
  // FormulaValue: the mta formula (Shift-JIS), for the comment.
  std::string text;
  bool array = false; // a LiveFormula that is an array formula
};

struct WorkbookSheet {
  int cols = 0; // the used extent
  int rows = 0;
  std::vector<WorkbookCell> cells; // row by row

  const WorkbookCell &at(int col, int row) const {
    return cells[static_cast<size_t>((row - 1) * cols + (col - 1))];
  }
};

// Runs the pass over the used cells (formula cells store their results again) and maps every
// cell.
WorkbookSheet workbook_sheet();
