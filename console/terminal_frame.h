// The terminal line that a line of the console's cells looks like: the highlight as reverse
// video, each character as its glyph in the terminal's display form (cp932::glyph). Pure, so that
// tests can replay the program's screens through the renderer in any form.
#pragma once

#include <vector>

#include "console/device.h"
#include "console/diff_renderer.h"
#include "core/cp932.h"

// cells holds positions 1..80 from index 1; out is as wide as the terminal shows (at most 80).
void build_terminal_line(const std::vector<ScreenCell> &cells, TerminalLine &out,
                         const cp932::DisplayForm &form);
