// The file selector and the drive change dialog.
#pragma once

#include "core/strvar.h"

constexpr size_t SEARCH_PATTERN_CAPACITY = 12;

// The wildcard pattern of the list, "*.*" from the first use on; kept for the rest of the run.
extern StrVar<SEARCH_PATTERN_CAPACITY> search_pattern;

// The selector's state at the start of a run: no pattern yet.
void reset_selector();
// The [R] command: 27 in app.last_key after a worksheet was loaded, 0 otherwise.
void run_file_selector();
// The drive change dialog on the message line; leaves a ready drive current and app.current_path
// refreshed.
void change_drive();
