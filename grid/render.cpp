// The whole-grid drawing operations: the header line, the window of row lines, the cells alone,
// and the one row scrolled in at a window edge.
#include <string>

#include "console/screen.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "grid/drawing.h"
#include "grid/grid.h"

namespace {

void draw_header_line() {
  locate(1, 1);
  put_highlighted("  ");
  put_text(std::string_view(&GLYPH_CORNER, 1));
  std::string bar;
  for (int c = 1; c <= COLUMN_COUNT; ++c) bar += (c > 1 ? " " : "") + column_header_text(c);
  put_highlighted(bar);
  clear_to_eol(Attr::Normal);
  for (int i = 1; i < COLUMN_COUNT; ++i)
    put_glyph(1, separator_column(i), GLYPH_SEPARATOR, Attr::Highlight);
  put_glyph(1, separator_column(COLUMN_COUNT), GLYPH_HIGHLIGHT_END, Attr::Normal);
}

// What stood right of column F in a wider layout is cleared before G is drawn.
void draw_cells_of_line(int line, int row) {
  for (int c = 1; c <= COLUMN_COUNT; ++c) {
    draw_cell(line, c, row);
    if (c != COLUMN_COUNT - 1) continue;
    locate(line, separator_column(c) + 1);
    clear_to_eol(Attr::Normal);
  }
}

// Every window line from the top row on.
void draw_window_lines(bool with_row_numbers) {
  fit_window();
  int top = window_top_row();
  for (int line = 2; line <= last_window_line(); ++line) {
    int row = top + line - 2;
    if (with_row_numbers) put_row_number(line, row, Attr::Highlight);
    draw_cells_of_line(line, row);
  }
}

} // namespace

std::string column_header_text(int col) {
  int w = column_width(col);
  int left = (w + 1) / 2 - 1;
  return std::string(blanks(left)) + static_cast<char>('A' + col - 1) +
         std::string(blanks(w - left - 1));
}

void draw_sheet() {
  app.current_row = 1;
  app.cursor_line = 2;
  redraw_window();
}

void redraw_window() {
  draw_header_line();
  draw_window_lines(true);
}

void redraw_cells() { draw_window_lines(false); }

void draw_scrolled_row() {
  put_row_number(app.cursor_line, app.current_row, Attr::Highlight);
  for (int c = 1; c <= COLUMN_COUNT; ++c) draw_cell(app.cursor_line, c, app.current_row);
}
