// The [Y]/[N] confirmation of the row and data commands on the message line.
#pragma once

#include <string_view>

// The title at column 7 (normal), the choices ("[Y]... [N]...") highlighted to the end of the
// line, the chooser on [N]. Returns whether [Y] was chosen.
bool confirm(std::string_view title, std::string_view choices);
