// Cells to terminal columns: a double-byte character drawn from its two cells when they still
// belong together, a half whose other half was overwritten as a blank.
#include "console/terminal_frame.h"
#include "core/to_index.h"

#include <algorithm>

namespace {

uint16_t half_of(const ScreenCell &c) { return c.flags & CELL_HALF_MASK; }

bool is_pair(const std::vector<ScreenCell> &row, int position) {
  return position < SCREEN_WIDTH && half_of(row[to_index(position)]) == CELL_LEFT_HALF &&
         half_of(row[to_index(position + 1)]) == CELL_RIGHT_HALF &&
         row[to_index(position)].code == row[to_index(position + 1)].code;
}

} // namespace

void build_terminal_line(const std::vector<ScreenCell> &row, TerminalLine &out,
                         const cp932::DisplayForm &form) {
  int width = static_cast<int>(out.size());
  std::fill(out.begin(), out.end(), TerminalCell{});
  for (int x = 1; x <= width;) {
    const ScreenCell &c = row[to_index(x)];
    cp932::Glyph g{" ", 1}; // half of a double-byte character whose other half was overwritten
    if (is_pair(row, x) || half_of(c) == 0) g = cp932::glyph(c.code, form);
    if (x - 1 + g.columns > width) return;
    bool reverse = ((c.flags & ATTR_HIGHLIGHT) != 0) != g.inverse;
    out[to_index(x - 1)] = {g.text, static_cast<uint8_t>(g.columns), reverse};
    for (int i = 1; i < g.columns; ++i) out[to_index(x - 1 + i)] = {"", 0, reverse};
    x += g.columns;
  }
}
