// Layer menus/, above files/: the menus and settings, the help screen, the screen-lines command.
//
// The file, environment and quit menus below the main menu, the settings they change, the
// calculation-mode key, the help screen and the screen-lines command.
#pragma once

void file_menu();
void environment_menu();
void quit_menu();
void toggle_calc_mode();
void show_help();
void switch_screen_lines();
// The line count read again, the window fitted and redrawn (screen-lines command, resize).
void refit_screen();
