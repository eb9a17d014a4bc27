// The file selector and the drive change dialog.
#pragma once

// The [R] command: 27 in app.last_key after a worksheet was loaded, 0 otherwise.
void run_file_selector();
#include "core/strvar.h"

// Once at start-up: the letters of the drives that the drive change offers (a run from A) go to
// drive_letters.
void probe_drives();
extern StrVar<26> drive_letters;
