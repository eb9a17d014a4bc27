// The two sheet-wide recalculations.
#pragma once

#include <cstdint>
#include <functional>

#include "core/strvar.h"

// The restore point of recalculate_after_edit: the edited cell's text and value before it was
// changed, written by the editing commands before they change the cell.
extern StrVar<80> undo_text;
extern int32_t undo_value;

// Zeroes every value, then with calculation on evaluates every formula of the used extent row by
// row.
void recalculate_all();

// Asked before the clean-up clears an invalid formula, the cell still holding it: the program's
// question on the message line waits for 実行; the batch run notes the formula.
using CleanUpQuestion = std::function<void(int col, int row)>;
// recalculate_all in the clean-up mode: every invalid formula is asked about, then emptied.
void recalculate_all_cleaning_up(const CleanUpQuestion &ask);

// As recalculate_all, but at the first invalid formula the edited cell gets its restore point back
// and the sheet is recalculated from it. Returns whether the edit was undone so.
bool recalculate_after_edit(int col, int row);
