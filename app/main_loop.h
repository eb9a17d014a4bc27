// The main loop: shows the current cell on the message line, reads one command key, dispatches
// it, and opens the main menu on a cancel key; it returns when a menu action asked to quit.
#pragma once

void main_loop();
// Returns whether the user chose to quit.
bool main_menu();
