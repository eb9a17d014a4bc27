// The column width setting: a column selection level (← → pick the column, 実行 changes it) and
// a width change level (← narrows, → widens). The grid must still fit 80 positions, so a column
// widens only while the widths plus their nine separator and row-number positions stay below 80.
#include "console/keys.h"
#include "console/screen.h"
#include "core/sheet.h"
#include "grid/grid.h"
#include "menus/settings.h"

namespace {

// The arrows are the bytes 1Dh (←) and 1Ch (→), shown as arrows on the message line.
const std::string &column_selection_text() { return "  列幅   [\x1D][\x1C]選択"_sj; }
const std::string &width_change_text() { return "  列幅変更   [\x1D]縮める  [\x1C]拡げる"_sj; }

bool can_widen() {
  return column_width_sum() < MAX_WIDTH_SUM && column_width(app.current_col) < MAX_COLUMN_WIDTH;
}

bool can_narrow() { return column_width(app.current_col) > 1; }

void step_width(int delta) {
  set_column_width(app.current_col, column_width(app.current_col) + delta);
  redraw_window();
  select_column_header();
}

void select_column(int col) {
  deselect_column_header();
  app.current_col = col;
  select_column_header();
}

// Ends on 実行 or a cancel key.
void change_width() {
  message(width_change_text());
  for (;;) {
    KeyCode code = read_command_key();
    if (code == key::ENTER) break;
    if (code == key::RIGHT && can_widen()) step_width(+1);
    if (code == key::LEFT && can_narrow()) step_width(-1);
    if (is_cancel(code)) break;
  }
  message(column_selection_text());
}

} // namespace

// Ends on a cancel key, with the main menu again.
MenuOutcome column_width_setting() {
  message(column_selection_text());
  select_column_header();
  for (;;) {
    KeyCode code = read_command_key();
    if (code == key::RIGHT && app.current_col < COLUMN_COUNT) select_column(app.current_col + 1);
    if (code == key::LEFT && app.current_col > 1) select_column(app.current_col - 1);
    if (code == key::ENTER) change_width();
    if (is_cancel(code)) break;
  }
  deselect_column_header();
  app.current_col = 1;
  app.cursor_left_edge = 3;
  return MenuOutcome::MenuAgain;
}
