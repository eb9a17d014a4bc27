// The restore point and the recalculation and redraw that end every change of cell texts.
#include "editing/after_change.h"

#include "calc/recalc.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "core/sjis.h"
#include "editing/confirmation.h"
#include "grid/grid.h"

void save_restore_point() {
  undo_text.set(cell_text(app.current_col, app.current_row));
  undo_value = cell_value(app.current_col, app.current_row);
}

// A change that makes a formula invalid is undone, and the message line says 無効!!.
void finish_cell_change() {
  if (recalculate_after_edit(app.current_col, app.current_row)) {
    locate(message_line(), MESSAGE_TEXT_POSITION);
    put_text_fill_highlighted("無効!!"_sj);
  }
  redraw_cells();
  show_cell_cursor();
}

void finish_row_change() {
  recalculate_all_cleaning_up(ask_before_clearing);
  redraw_cells();
  show_cell_cursor();
}
