// The four settings of the environment menu, each a procedure of its own, and the steps that
// the menu-driven ones share.
#pragma once

#include "menus/menu_table.h"

void calc_mode_menu();
void column_width_setting();
void output_format_menu();
void oak_control_menu();

// The calculation mode's two answers: [Y] recalculates (cleaning up only when calculation was
// off), [N] switches it off; both redraw the cells.
void switch_calculation_on();
void switch_calculation_off();

// Remembers the setting as the environment menu's item and opens its menu; false when the user
// cancelled it (app.last_key is then cleared, so the main menu comes back).
bool choose_setting(int env_item, MenuId id, int start_item);
// "設定完了" for the short pause, then back to the worksheet.
void finish_setting();
