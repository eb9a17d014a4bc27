// Placeholder until the grid lands.
#include "grid/grid.h"
#include "grid/navigation.h"
// Calls to draw, move or search do nothing here and leave the cursor fields in app as they were;
// the one state held is search_word, which reset_navigation empties.
StrVar<40> search_word;
void draw_sheet() {}
void fit_window() {}
void redraw_window() {}
void redraw_cells() {}
void draw_scrolled_row() {}
void show_cell_cursor() {}
void hide_cell_cursor() {}
void select_column_header() {}
void deselect_column_header() {}
// Empty for any column, so the result does not have the column's width.
std::string column_header_text(int) { return {}; }
void cursor_down() {}
void cursor_up() {}
void cursor_right() {}
void cursor_left() {}
void page_down() {}
void page_up() {}
void go_to_row(int) {}
void jump_to_top() {}
void jump_to_end() {}
void jump_prompt() {}
void search_down_prompt() {}
void search_up_prompt() {}
void search_down() {}
void search_up() {}
void reset_navigation() { search_word.clear(); }
