// Layer grid/, above calc/: drawing the grid and moving over it.
//
// Grid rendering: the column header line, the window of rows with their row numbers, the cells
// as cell_display_text shows them, and the cell cursor; with the partial redraws that the other
// commands use after they change the cursor, the window or the data.
//
// Screen columns 1-3 hold the row number. S(i) = separator_column(i) is the column of the
// separator after column i (S(0) = 3); cell i occupies S(i-1)+1 .. S(i)-1. Nothing is drawn past
// column 80.
#pragma once

#include <string>

constexpr char GLYPH_SEPARATOR = static_cast<char>(0x96);
constexpr char GLYPH_HIGHLIGHT_BEGIN = static_cast<char>(0x8A);
constexpr char GLYPH_HIGHLIGHT_END = static_cast<char>(0x8B);
constexpr char GLYPH_CORNER = static_cast<char>(0x8E);

void draw_sheet();
void redraw_window();
void redraw_cells();
void draw_scrolled_row();
void show_cell_cursor();
void hide_cell_cursor();
void select_column_header();
void deselect_column_header();
// Brings cursor_line and the window back within the screen and the table after the line count
// changed: top row >= 1, last row <= 150, cursor_line in 2..L-2; the current cell stays.
void fit_window();
// The grid drawn again for the line count that the console reports now, as it stood: the cell
// cursor and the header selection shown where they were (a resize behind a menu or a prompt).
void redraw_grid_at_new_size();
// The column's letter centred in its width.
std::string column_header_text(int col);
