// cell_display_text: the text that shows the current cell in exactly its column width; for a
// formula cell with calculation on it evaluates the formula (and stores the result) on the way.
#pragma once

#include <string>

std::string cell_display_text();
