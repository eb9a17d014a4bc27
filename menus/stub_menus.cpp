// Placeholder until the menus land: only the quit menu's [Q] works.
#include "console/keys.h"
#include "console/screen.h"
#include "menus/menus.h"
void file_menu() { app.main_menu_item = 2; clear_last_key(); }
void environment_menu() { app.main_menu_item = 3; clear_last_key(); }
void quit_menu() {
  app.main_menu_item = 4;
  message("  終了   [W]保存する  [Q]しない"_sj);
  // Columns of the letters inside the brackets, counted from 1 with a double-byte character as
  // two: W stands at 11, Q at 24. A change to the text moves them. The last two entries repeat
  // Q's.
  const int positions[4] = {11, 24, 24, 24};
  const KeyCode keys[4] = {'W', 'Q', 'Q', 'Q'};
  choose_item(1, 2, 1, message_line(), positions, keys);
  if (app.last_key == 'Q') app.quit_requested = true;
  if (is_cancel_key()) clear_last_key();
}
void toggle_calc_mode() {}
void settings_done() {}
void show_help() {}
void switch_screen_lines() {}
void refit_screen() {}
