// The calculation mode: its setting in the environment menu and the ﾀﾌﾞ key at the worksheet. Both
// redraw the cells; switched on from off, the invalid formulas typed meanwhile are cleared, each
// after the clean-up question.
#include "calc/recalc.h"
#include "editing/confirmation.h"
#include "grid/grid.h"
#include "menus/menus.h"
#include "menus/settings.h"

namespace {

void switch_on_cleaning_up() {
  app.calc_mode = true;
  recalculate_all_cleaning_up(ask_before_clearing);
  redraw_cells();
}

void switch_calculation_off() {
  app.calc_mode = false;
  redraw_cells();
}

// A plain recalculation when calculation was already on; the clean-up only after off.
void switch_calculation_on() {
  if (!app.calc_mode) return switch_on_cleaning_up();
  recalculate_all();
  redraw_cells();
}

} // namespace

void choose_calc_mode(KeyCode key) {
  if (key == 'Y')
    switch_calculation_on();
  else
    switch_calculation_off();
}

void toggle_calc_mode() {
  if (app.calc_mode)
    switch_calculation_off();
  else
    switch_on_cleaning_up();
  show_cell_cursor();
}
