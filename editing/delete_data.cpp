// Deleting the current cell's data after confirmation.
#include "core/app_state.h"
#include "core/sheet.h"
#include "editing/after_change.h"
#include "editing/confirmation.h"
#include "editing/editing.h"

// The restore point is taken as for every change of one cell, so that an undo by the
// recalculation can only ever bring back this cell's own text.
void delete_data() {
  if (!confirm("削除??"_sj, "   [Y]削除  [N]中止"_sj)) return;
  save_restore_point();
  set_cell_text(app.current_col, app.current_row, "");
  finish_cell_change();
}
