// What every change of cell texts shares: the restore point taken before the current cell is
// changed, and the recalculation and redraw that end the change.
#pragma once

// undo_text and undo_value := the current cell's text and value.
void save_restore_point();
// After one cell changed: the validating recalculation, the cells redrawn, the cursor shown.
void finish_cell_change();
// After rows moved: the recalculation that clears invalid formulas, the cells redrawn.
void finish_row_change();
