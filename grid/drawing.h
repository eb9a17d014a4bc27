// The pieces that the grid's drawing operations share: a graphics byte at a column, the row
// number of the current row, and one cell of the current row with the separator after it.
#pragma once

#include "console/screen.h"

// Nothing is drawn past column 80.
void put_glyph(int line, int column, char glyph, Attr attr);
// The current row's number, right-aligned in columns 1-3.
void put_row_number(int line, Attr attr);
// The cell of the current row in column col, drawn normal at its place, and its separator.
void draw_cell(int line, int col);
// What the screen shows of the cell cursor and the header selection, for a redraw at a new size.
extern bool cell_cursor_shown;
extern bool column_header_selected;
