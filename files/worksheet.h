// Layer files/, above dos/: worksheets, the file selector and the text report.
//
// The worksheet file: save with its overwrite question, and load. Both end by putting 27 in
// app.last_key when they completed and 0 when they were cancelled or failed.
#pragma once

#include "calc/recalc.h"

void save_worksheet(bool from_exit_menu);
// Works on the name in app.input_buffer; may replace it. Returns whether to go ahead.
bool confirm_overwrite();
// Loads the file named in app.input_buffer and recalculates it, clearing its invalid formulas each
// after the question (editing/confirmation.h: ask_before_clearing, or a batch run's own).
void load_worksheet(const CleanUpQuestion &ask);
