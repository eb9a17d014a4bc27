// The menus below the main menu as one table: each one's text on the message line, the positions
// of its items' letters, the keys that pick them; and opening one of them with the chooser.
#pragma once

#include <string>

#include "core/app_state.h"

struct Menu {
  const std::string &text;
  int item_count;
  int positions[4];
  KeyCode keys[4];
};

enum class MenuId { File, Environment, CalcMode, OutputFormat, OakControl, Quit };

const Menu &menu(MenuId id);
// Shows the menu's text and lets the user choose, starting on the given item; the choice (or a
// cancel code) is left in app.last_key.
void open_menu(MenuId id, int start_item);
