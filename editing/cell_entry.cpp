// The 実行 key on the worksheet: a pending copy or move is placed here, or else the current
// cell's text is edited in place on the message line.
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "editing/after_change.h"
#include "editing/editing.h"
#include "grid/grid.h"

void enter_or_paste() {
  if (app.copy_pending)
    complete_copy();
  else if (app.move_pending)
    complete_move();
  else
    cell_entry();
}

// The text stands after the reference and "＞" of the status line. An unchanged
// text is not stored and needs no recalculation, but the cells are redrawn all the same.
void cell_entry() {
  save_restore_point();
  if (edit_line(cell_text(app.current_col, app.current_row), MESSAGE_TEXT_POSITION)) return;
  if (app.input_buffer == cell_text(app.current_col, app.current_row)) {
    redraw_cells();
    show_cell_cursor();
    return;
  }
  set_cell_text(app.current_col, app.current_row, app.input_buffer);
  finish_cell_change();
}
