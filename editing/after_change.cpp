// The restore point and the recalculation and redraw that end every change of cell texts.
#include "editing/after_change.h"

#include "calc/recalc.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "grid/grid.h"

void save_restore_point() {
  undo_text.set(cell_text(app.current_col, app.current_row));
  undo_value = cell_value(app.current_col, app.current_row);
}

void finish_cell_change() {
  recalculate_after_edit();
  redraw_cells();
  show_cell_cursor();
}

void finish_row_change() {
  recalculate_all_cleaning_up();
  redraw_cells();
  show_cell_cursor();
}
