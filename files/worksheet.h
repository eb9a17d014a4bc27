// Layer files/, above dos/: worksheets, the file selector and the text report.
//
// The worksheet file: save with its overwrite question, and load.
#pragma once

#include "calc/recalc.h"

// Returns whether the worksheet was saved (false: cancelled, or the file could not be written).
bool save_worksheet(bool from_exit_menu);
// Works on the name in app.input_buffer; may replace it. Returns whether to go ahead.
bool confirm_overwrite();
// Loads the file named in app.input_buffer and recalculates it, clearing its invalid formulas each
// after the question (editing/confirmation.h: ask_before_clearing, or a batch run's own). Returns
// whether it was loaded (and the sheet drawn).
bool load_worksheet(const CleanUpQuestion &ask);
