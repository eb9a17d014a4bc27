// The file selector and the drive change dialog.
#pragma once

#include "core/strvar.h"

constexpr size_t SEARCH_PATTERN_CAPACITY = 12;

// The wildcard pattern of the list, "*.*" from the first use on; kept for the rest of the run.
extern StrVar<SEARCH_PATTERN_CAPACITY> search_pattern;

// The [R] command; returns whether a worksheet was loaded.
bool run_file_selector();
// The drive change dialog on the message line; leaves a ready drive current and app.current_path
// refreshed.
void change_drive();
