// The environment menu and its two smallest settings (data output format, OAK control), with
// the confirmation that every setting ends with.
#include "console/keys.h"
#include "console/screen.h"
#include "menus/menu_table.h"
#include "menus/menus.h"
#include "menus/settings.h"

namespace {

struct EnvironmentItem {
  KeyCode key;
  void (*setting)();
};
const EnvironmentItem ENVIRONMENT_ITEMS[] = {
    {'C', calc_mode_menu},
    {'R', column_width_setting},
    {'D', output_format_menu},
    {'O', oak_control_menu},
};

} // namespace

bool choose_setting(int env_item, MenuId id, int start_item) {
  app.env_menu_item = env_item;
  open_menu(id, start_item);
  if (!is_cancel_key()) return true;
  clear_last_key();
  return false;
}

void finish_setting() {
  message("  設定完了"_sj);
  pause(SHORT_PAUSE);
  app.last_key = key::ESCAPE;
}

void environment_menu() {
  app.main_menu_item = 3;
  open_menu(MenuId::Environment, app.env_menu_item);
  if (is_cancel_key()) {
    clear_last_key();
    return;
  }
  for (const auto &item : ENVIRONMENT_ITEMS)
    if (item.key == app.last_key) item.setting();
}

void output_format_menu() {
  if (!choose_setting(3, MenuId::OutputFormat, app.data_output_format)) return;
  app.data_output_format = app.last_key - '0';
  finish_setting();
}

void oak_control_menu() {
  if (!choose_setting(4, MenuId::OakControl, app.oak_control ? 1 : 2)) return;
  app.oak_control = app.last_key == 'Y';
  finish_setting();
}
