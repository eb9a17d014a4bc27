// The two sheet-wide recalculations and the switching of the calculation mode.
#pragma once

#include <cstdint>

#include "core/strvar.h"

// The restore point of recalculate_after_edit: the current cell's text and value before it was
// changed, written by the editing commands before they change the cell.
extern StrVar<80> undo_text;
extern int32_t undo_value;

// Zeroes every value, then produces the display text of every used cell row by row, which
// evaluates the formulas. Honours app.clear_invalid_formulas (the clean-up prompt).
void recalculate_all();
// recalculate_all in the clean-up mode: every invalid formula is offered to the clean-up prompt
// and cleared.
void recalculate_all_cleaning_up();
// As recalculate_all, but an invalid formula undoes the current cell's change and shows 無効!!.
void recalculate_after_edit();

// The clean-up prompt for the current cell, an invalid formula: " 無効のB12(+B12+C3+D4)をｸﾘｱします
// [実行]確認" waits for 実行 alone, then the cell is emptied. Run by the display text in the
// clean-up mode.
void clear_invalid_formula_after_prompt();

// The calculation-mode key: off to on with clean-up and a recalculation; on to off. Both redraw
// the cells and show the cell cursor.
void switch_calculation_by_key();
// The calculation-mode menu: [Y] (clean-up only when it was off) and [N]. Both redraw the cells.
void switch_calculation_on_by_menu();
void switch_calculation_off_by_menu();
