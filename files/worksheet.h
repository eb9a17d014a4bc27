// Layer files/, above dos/: worksheets, the file selector and the text report.
//
// The worksheet file: save with its overwrite question, and load.
#pragma once

// Returns whether the worksheet was saved (false: cancelled, or the file could not be written).
bool save_worksheet(bool from_exit_menu);
// Works on the name in app.input_buffer; may replace it. Returns whether to go ahead.
bool confirm_overwrite();
// Loads the file named in app.input_buffer; returns whether it was loaded (and the sheet drawn).
bool load_worksheet();
