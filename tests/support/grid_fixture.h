// A fixture for direct calls of the grid and editing operations: the console fixture (the state
// of a run at its start-up values) with the grid drawn as at start-up, the cursor on A1.
#pragma once

#include "calc/recalc.h"
#include "core/sheet.h"
#include "core/to_index.h"
#include "editing/editing.h"
#include "grid/grid.h"
#include "grid/navigation.h"
#include "tests/support/console_fixture.h"

class GridFixture : public ConsoleFixture {
protected:
  explicit GridFixture(int lines = 25) : ConsoleFixture(lines) {}
  // The grid drawn with these widths and the cursor shown on A1.
  void draw(const std::array<int, 7> &widths = {10, 10, 10, 10, 10, 10, 10}) {
    for (int c = 1; c <= COLUMN_COUNT; ++c) set_column_width(c, widths[to_index(c - 1)]);
    draw_sheet();
    app.current_col = 1;
    app.cursor_left_edge = 3;
    show_cell_cursor();
  }
};
