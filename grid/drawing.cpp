// The shared pieces of the grid's drawing.
#include "grid/drawing.h"

#include <string>

#include "calc/display_text.h"
#include "calc/number.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "grid/grid.h"

// Each piece sets its own position with locate before it writes; a glyph past SCREEN_WIDTH is
// dropped before the output position moves.
void put_glyph(int line, int column, char glyph, Attr attr) {
  if (column > SCREEN_WIDTH) return;
  locate(line, column);
  put_attr(std::string_view(&glyph, 1), attr);
}

void put_row_number(int line, int row, Attr attr) {
  locate(line, 1);
  put_attr(format_number_right(row, 3), attr);
}

// Column 1 starts at position 4, since separator_column(0) is 3; the separator goes to its
// computed column, whatever the text's length.
void draw_cell(int line, int col, int row) {
  locate(line, separator_column(col - 1) + 1);
  put_text(cell_display_text(col, row));
  put_glyph(line, separator_column(col), GLYPH_SEPARATOR, Attr::Normal);
}
