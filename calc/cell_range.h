// The range of a formula function and what each of its cells contributes. Inline, so that a
// function's walk over up to 150 cells stays one small loop: every evaluation of a function walks
// its range, and each redraw evaluates the visible formulas again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "calc/formula.h"
#include "calc/number.h"
#include "core/sheet.h"

// Both ends valid and in one column or one row (is_valid_range), either end first.
struct CellRange {
  CellRef from;
  CellRef to;
};

namespace cell_operand {

// Only a digit or a minus, half- or full-width (lead byte 81h or 82h), can begin a number.
inline bool may_begin_number(unsigned char b) {
  return (b >= '0' && b <= '9') || b == '-' || b == 0x81 || b == 0x82;
}

// A text that may be a number, converted up to its first "."; a plain byte search for "." is
// safe: where it finds the second half of a double-byte character, the first half is no digit,
// so the conversion gives 0 anyway. Kept out of line so that the walks' loop stays small.
[[gnu::noinline]] inline int32_t of_text(std::string_view text) {
  return parse_number(text.substr(0, text.find('.'))).value;
}

} // namespace cell_operand

// The cell's value when it is not 0, otherwise its text up to its first "." as a number. Any
// other text, a formula among them, converts to 0 without a search.
inline int32_t operand_of(const Cell &cell) {
  if (cell.value != 0) return cell.value;
  std::string_view text = cell.text;
  if (text.empty() || !cell_operand::may_begin_number(static_cast<unsigned char>(text[0])))
    return 0;
  return cell_operand::of_text(text);
}

// Calls visit with the operand value of each cell of the range, from the smaller end on.
template <typename Visit> void for_each_operand(CellRange range, Visit visit) {
  auto [from, to] = range;
  if (from.col == to.col) {
    for (int row = std::min(from.row, to.row); row <= std::max(from.row, to.row); ++row)
      visit(operand_of(sheet.cells[from.col - 1][row - 1]));
  } else {
    for (int col = std::min(from.col, to.col); col <= std::max(from.col, to.col); ++col)
      visit(operand_of(sheet.cells[col - 1][from.row - 1]));
  }
}

// Every cell of the range counts, empty and label cells too.
inline int32_t range_count(CellRange range) {
  auto [from, to] = range;
  return from.col == to.col ? std::abs(from.row - to.row) + 1 : std::abs(from.col - to.col) + 1;
}
