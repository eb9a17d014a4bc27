// Going to a row: paging, the jumps to the top and to the end, and the jump prompt. Each ends
// in go_to_row, which redraws the window with the row on its first line where the table allows.
#include <algorithm>

#include "calc/number.h"
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "grid/grid.h"
#include "grid/navigation.h"

// Row 0, the end of a table in which no cell has held text yet, is row 1.
void go_to_row(int row) {
  app.cursor_line = 2;
  app.current_row = std::clamp(row, 1, ROW_COUNT);
  redraw_window(); // its fit moves the row down the window where the table ends below it
  show_cell_cursor();
}

void page_down() { go_to_row(app.current_row + window_rows()); }

void page_up() { go_to_row(app.current_row - window_rows()); }

void jump_to_top() { go_to_row(1); }

void jump_to_end() {
  update_used_extent();
  go_to_row(sheet.used_extent.row);
}

void jump_prompt() {
  message("  ｼﾞｬﾝﾌﾟ先?＞"_sj);
  bool cancelled = edit_line("", PROMPT_ANSWER_POSITION);
  int32_t row = parse_number(app.input_buffer).value;
  if (cancelled || row == 0) return;
  go_to_row(row < 0 || row > ROW_COUNT ? ROW_COUNT : row);
}
