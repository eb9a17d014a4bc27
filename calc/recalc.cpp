// The two sheet-wide recalculations. A recalculation is one pass, row by row, with no ordering by
// dependency: a formula sees the new results of the cells before it and 0 for formula cells after
// it.
#include "calc/recalc.h"

#include "calc/evaluate.h"
#include "core/app_state.h"
#include "core/run_state.h"
#include "core/sheet.h"

StrVar<80> undo_text;
const ResetEachRun undo_text_each_run(undo_text);
int32_t undo_value = 0;
const ResetEachRun undo_value_each_run(undo_value);

namespace {

enum class AtInvalid { Skip, Stop, ClearAfterAsking };

// Zeroes every value and evaluates every formula of the used extent; ask is asked only in the
// clean-up. Returns whether it stopped at an invalid formula.
bool evaluate_used_cells(AtInvalid at_invalid, const CleanUpQuestion &ask = {}) {
  clear_values();
  update_used_extent();
  if (!app.calc_mode) return false;
  for (int row = 1; row <= sheet.used_extent.row; ++row) {
    for (int col = 1; col <= sheet.used_extent.col; ++col) {
      if (!is_formula(cell_text(col, row)) || evaluate_formula(col, row)) continue;
      if (at_invalid == AtInvalid::Stop) return true;
      if (at_invalid != AtInvalid::ClearAfterAsking) continue;
      ask(col, row);
      clear_cell(col, row);
    }
  }
  return false;
}

} // namespace

void recalculate_all() { evaluate_used_cells(AtInvalid::Skip); }

void recalculate_all_cleaning_up(const CleanUpQuestion &ask) {
  evaluate_used_cells(AtInvalid::ClearAfterAsking, ask);
}

bool recalculate_after_edit(int col, int row) {
  if (!evaluate_used_cells(AtInvalid::Stop)) return false;
  set_cell_text(col, row, undo_text);
  set_cell_value(col, row, undo_value);
  recalculate_all();
  return true;
}
