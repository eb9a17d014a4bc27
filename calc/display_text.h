// cell_display_text: the text that shows the current cell in exactly its column width; for a
// formula cell with calculation on it evaluates the formula (and stores the result) on the way.
#pragma once

#include <string>

#include "core/sheet.h"
#include "core/strvar.h"

std::string cell_display_text();

// The current cell's value at its own length, for the exchange formats: a number's text, a
// formula's result (evaluated as the display text evaluates it; empty when invalid), a label's
// whole text; with calculation off, a formula's text.
std::string cell_value_text();

// The same text in a fixed buffer, for the recalculations that produce it for every used cell and
// discard it. A width outside 1..40 is taken as the nearest of the two.
using DisplayText = StrVar<MAX_COLUMN_WIDTH>;
DisplayText current_cell_display_text();
