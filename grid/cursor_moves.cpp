// The four one-cell cursor moves; a step past the top or bottom of the window scrolls it by one
// line and draws only the row that comes in.
#include "console/screen.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "grid/grid.h"
#include "grid/navigation.h"

namespace {

// direction 0 scrolls the window up (a row comes in at the bottom), 1 down.
void scroll_in_row(int direction, int row_step) {
  hide_cell_cursor();
  scroll_window(direction);
  app.current_row += row_step;
  draw_scrolled_row();
  show_cell_cursor();
}

void move_inside_window(int row_step) {
  hide_cell_cursor();
  app.current_row += row_step;
  app.cursor_line += row_step;
  show_cell_cursor();
}

} // namespace

void cursor_down() {
  if (app.cursor_line < last_window_line())
    move_inside_window(1);
  else if (app.current_row < ROW_COUNT)
    scroll_in_row(0, 1);
}

void cursor_up() {
  if (app.cursor_line > 2)
    move_inside_window(-1);
  else if (app.current_row > 1)
    scroll_in_row(1, -1);
}

void cursor_right() {
  if (app.cursor_left_edge >= separator_column(COLUMN_COUNT - 1)) return;
  hide_cell_cursor();
  app.cursor_left_edge += column_width(app.current_col) + 1;
  ++app.current_col;
  show_cell_cursor();
}

void cursor_left() {
  if (app.cursor_left_edge <= 3) return;
  hide_cell_cursor();
  --app.current_col;
  app.cursor_left_edge -= column_width(app.current_col) + 1;
  show_cell_cursor();
}
