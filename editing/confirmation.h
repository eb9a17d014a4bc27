// The questions of the editing commands on the message line: the [Y]/[N] confirmation of the row
// and data commands, and the clean-up question of an invalid formula.
#pragma once

#include <string_view>

// The title at column 7 (normal), the choices ("[Y]... [N]...") highlighted to the end of the
// line, the chooser on [N]. Returns whether [Y] was chosen.
bool confirm(std::string_view title, std::string_view choices);

// " 無効のB12(+B12+C3+D4)をｸﾘｱします [実行]確認" for the cell at col, row, highlighted over the
// message line; waits for 実行 alone.
void ask_before_clearing(int col, int row);
