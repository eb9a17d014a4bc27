// How the calculated sheet goes into a workbook that another engine recalculates. A formula is
// written as the engine's own formula wherever the engine computes exactly mta's value from what
// the workbook holds; otherwise the cell holds the value and keeps the mta formula for a comment.
//
// The values are those of one more pass over the sheet, row by row, as the report and a redraw
// make it after a load. The engine sees, for every cell a formula reads, the value the workbook
// holds there; a formula is live only when that is what the pass read:
// - a number text is a number only when its value and number format give back its text; a text
//   ("5kg", "１２", "1-2") is no operand (engines differ in which texts they read as numbers), and
//   in a range, where SUM skips it, it matches only when mta reads 0 from it;
// - "12.9" is read through TRUNC, a one-decimal result too (its stored value is the integer part);
//   in a range, where SUM reads the number itself, only an integer matches;
// - a cell later in the pass was read with its value from before the pass: a match only when the
//   pass left that value as it was; the formula's own cell never matches (the engine would find
//   it circular), and references that would go round in a circle are broken by writing values;
// - the result must be mta's: no 32-bit wrapping on the way, and "/" and @AVG rounded to one
//   decimal exactly as mta rounds (halves away from zero); a divisor that is 0 gives 0.0 (IF), a
//   literal divisor 0 is no formula worth writing.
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
  // Text: the cell's text (Shift-JIS). LiveFormula: the engine formula, "=B1*2".
  // FormulaValue: the mta formula (Shift-JIS), for the comment.
  std::string text;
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
