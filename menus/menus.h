// Layer menus/, above files/: the menus and settings, the help screen, the screen-lines command.
//
// The file, environment and quit menus below the main menu, the settings they change, the
// calculation-mode key, the help screen and the screen-lines command.
#pragma once

#include <string>

// How a menu below the main menu ends.
enum class MenuOutcome {
  Completed, // its command was carried out: back to the worksheet
  MenuAgain, // cancelled, or the command failed: the main menu is shown again
  Quit,      // the program ends
};

MenuOutcome file_menu();
MenuOutcome environment_menu();
// Its one line, "  環境   [C]計算ﾓｰﾄﾞ ...", made from the settings table.
const std::string &environment_menu_text();
MenuOutcome quit_menu();
void toggle_calc_mode();
void show_help();
void switch_screen_lines();
// The line count read again, the window fitted and redrawn (screen-lines command, resize).
void refit_screen();
