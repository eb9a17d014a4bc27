// Placeholder until the calculation lands: texts shown as labels, nothing evaluated.
#include "calc/display_text.h"
#include "calc/recalc.h"
#include "core/app_state.h"
#include "core/sheet.h"
// Recalculation here only refreshes the used extent, and the calculation switches only change
// app.calc_mode.
StrVar<80> undo_text;
int32_t undo_value = 0;
void recalculate_all() { update_used_extent(); }
void recalculate_after_edit() { update_used_extent(); }
void switch_calculation_by_key() { app.calc_mode = !app.calc_mode; }
void switch_calculation_on_by_menu() { app.calc_mode = true; }
void switch_calculation_off_by_menu() { app.calc_mode = false; }
void reset_calc() {
  undo_text.clear();
  undo_value = 0;
}
std::string cell_display_text() {
  std::string t(cell_text(app.current_col, app.current_row));
  size_t w = static_cast<size_t>(column_width(app.current_col));
  // Pads with blanks or cuts, so the result is exactly the column width in bytes: "ab" at width 5
  // gains three blanks.
  t.resize(w, ' ');
  return t;
}
