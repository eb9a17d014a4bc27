// The calculation mode: its setting in the environment menu and the ﾀﾌﾞ key at the worksheet.
#include "calc/recalc.h"
#include "menus/menus.h"
#include "menus/settings.h"

void choose_calc_mode(KeyCode key) {
  if (key == 'Y')
    switch_calculation_on_by_menu();
  else
    switch_calculation_off_by_menu();
}

void toggle_calc_mode() { switch_calculation_by_key(); }
