// The environment settings as one table. A row is a setting's item in the environment menu and
// how it is set: by a menu of its choices, opened on the current value's choice, or by a
// procedure of its own. The values and their start values are fields of AppState and the sheet,
// so that a new run starts them afresh with the rest of its state.
#pragma once

#include <span>
#include <string>

#include "core/app_state.h"
#include "menus/menus.h"

struct Setting {
  KeyCode letter;           // picks it in the environment menu
  const std::string &label; // its text there, after "[letter]"
  // Set through a menu: its text, each choice a "[key]"; the key of the current value; what
  // the chosen key changes. After the choice "設定完了", and back to the worksheet.
  const std::string &choices;
  KeyCode (*current)();
  void (*choose)(KeyCode key);
  // Set by a procedure of its own instead (when choices is empty).
  MenuOutcome (*procedure)();
};

// The rows in the order of the environment menu; env_menu_item counts them from 1.
std::span<const Setting> settings();

// The settings' effects.
void choose_calc_mode(KeyCode key);
MenuOutcome column_width_setting();
