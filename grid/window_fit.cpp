// Fitting the window to a changed line count: the current cell stays, the window moves; and the
// grid drawn again at the new size as it stood.
#include <algorithm>

#include "core/app_state.h"
#include "core/sheet.h"
#include "grid/drawing.h"
#include "grid/grid.h"

void fit_window() {
  app.cursor_line = std::clamp(app.cursor_line, 2, std::max(2, last_window_line()));
  if (window_top_row() < 1) app.cursor_line = app.current_row + 1;
  int last_row = window_top_row() + window_rows() - 1;
  if (last_row > ROW_COUNT) app.cursor_line += last_row - ROW_COUNT;
}

void redraw_grid_at_new_size() {
  bool cursor = cell_cursor_shown, header = column_header_selected;
  app.screen_lines = read_line_count();
  redraw_window();
  if (cursor) show_cell_cursor();
  if (header) select_column_header();
}
