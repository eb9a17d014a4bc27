// The pieces that the grid's drawing operations share: a graphics byte at a column, a row's
// number, and one cell with the separator after it.
#pragma once

#include "console/screen.h"

// Nothing is drawn past column 80.
void put_glyph(int line, int column, char glyph, Attr attr);
// The row's number, right-aligned in columns 1-3 of the line.
void put_row_number(int line, int row, Attr attr);
// The cell at col, row drawn normal at its place on the line, and its separator.
void draw_cell(int line, int col, int row);
// What the screen shows of the cell cursor and the header selection, for a redraw at a new size.
extern bool cell_cursor_shown;
extern bool column_header_selected;
