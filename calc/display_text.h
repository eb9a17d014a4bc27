// The display text of a cell: the text that shows it in exactly its column width.
#pragma once

#include <string>

#include "core/sheet.h"
#include "core/strvar.h"

// Numbers and, with calculation on, the results of formulas right-aligned (asterisks when too
// long); labels, and formulas with calculation off, left-aligned and cut at a whole character. A
// formula is evaluated on the way, its result stored in the cell's value; an invalid formula shows
// nothing (an empty text). A width outside 1..40 is taken as the nearest of the two.
using DisplayText = StrVar<MAX_COLUMN_WIDTH>;
DisplayText cell_display_text(int col, int row);

// The cell's value at its own length, for the exchange formats: a number's text, a formula's
// result (evaluated as the display text evaluates it; empty when invalid), a label's whole text;
// with calculation off, a formula's text.
std::string cell_value_text(int col, int row);
