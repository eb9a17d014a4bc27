// The calculation mode: its menu in the environment menu and the ﾀﾌﾞ key at the worksheet.
#include "calc/recalc.h"
#include "menus/menus.h"
#include "menus/settings.h"

void calc_mode_menu() {
  if (!choose_setting(1, MenuId::CalcMode, app.calc_mode ? 1 : 2)) return;
  if (app.last_key == 'Y')
    switch_calculation_on_by_menu();
  else
    switch_calculation_off_by_menu();
  finish_setting();
}

void toggle_calc_mode() { switch_calculation_by_key(); }
