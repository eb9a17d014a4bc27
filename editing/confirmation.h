// The [Y]/[N] confirmation of the row and data commands on the message line.
#pragma once

#include <string_view>

// The title at column 7 (normal), the choices highlighted to the end of the line, the chooser on
// [N]. Returns whether [Y] was chosen; otherwise last_key is cleared, so that a cancel key does
// not open the main menu.
bool confirm(std::string_view title, std::string_view choices, int y_position, int n_position);
