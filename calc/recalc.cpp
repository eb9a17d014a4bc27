// The two sheet-wide recalculations, the clean-up prompt for invalid formulas and the switching of
// the calculation mode. A recalculation is one pass, row by row, with no ordering by dependency: a
// formula sees the new results of the cells before it and 0 for formula cells after it.
#include "calc/recalc.h"

#include <string>

#include "calc/display_text.h"
#include "calc/formula.h"
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "grid/grid.h"

StrVar<80> undo_text;
int32_t undo_value = 0;

namespace {

// Zeroes every value and produces the display text of every used cell, the current cell moving
// over the sheet; with stop_at_invalid the pass ends at the first invalid formula.
void evaluate_used_cells(bool stop_at_invalid) {
  clear_values();
  update_used_extent();
  for (int row = 1; row <= sheet.used_extent.row; ++row) {
    for (int col = 1; col <= sheet.used_extent.col; ++col) {
      app.current_col = col;
      app.current_row = row;
      current_cell_display_text();
      if (stop_at_invalid && app.formula_invalid) return;
    }
  }
}

// The pass, with the current cell put back where it was.
void evaluate_from_current_cell(bool stop_at_invalid) {
  int col = app.current_col;
  int row = app.current_row;
  evaluate_used_cells(stop_at_invalid);
  app.current_col = col;
  app.current_row = row;
}

void undo_edit() {
  set_cell_text(app.current_col, app.current_row, undo_text);
  set_cell_value(app.current_col, app.current_row, undo_value);
  locate(message_line(), MESSAGE_TEXT_POSITION);
  put_text_fill_highlighted("無効!!"_sj);
  app.formula_invalid = false;
  recalculate_all();
}

// Calculation switched on from off: invalid formulas typed meanwhile are cleared.
void switch_on_cleaning_up() {
  app.calc_mode = true;
  recalculate_all_cleaning_up();
  redraw_cells();
}

void switch_calculation_off() {
  app.calc_mode = false;
  redraw_cells();
}

} // namespace

void recalculate_all() { evaluate_from_current_cell(false); }

void recalculate_all_cleaning_up() {
  app.clear_invalid_formulas = true;
  recalculate_all();
  app.clear_invalid_formulas = false;
}

void recalculate_after_edit() {
  app.formula_invalid = false;
  evaluate_from_current_cell(true);
  if (app.formula_invalid) undo_edit();
}

void clear_invalid_formula_after_prompt() {
  std::string text = " 無効の"_sj;
  text += cell_reference(app.current_col, app.current_row);
  text += "(";
  text += cell_text(app.current_col, app.current_row);
  text += ")をｸﾘｱします [実行]確認"_sj;
  message(text);
  wait_enter_key();
  app.formula_invalid = false;
  clear_cell(app.current_col, app.current_row);
}

void switch_calculation_by_key() {
  if (app.calc_mode) {
    switch_calculation_off();
  } else {
    switch_on_cleaning_up();
  }
  show_cell_cursor();
}

// A plain recalculation when calculation was already on; the clean-up mode only after off.
void switch_calculation_on_by_menu() {
  if (!app.calc_mode) {
    switch_on_cleaning_up();
    return;
  }
  recalculate_all();
  redraw_cells();
}

void switch_calculation_off_by_menu() { switch_calculation_off(); }

void reset_calc() {
  undo_text.clear();
  undo_value = 0;
}
