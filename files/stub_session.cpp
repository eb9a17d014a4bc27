// Placeholder until the file services land.
#include "files/session.h"
#include "grid/grid.h"
void start_file_session(Host &, std::string_view) { draw_sheet(); }
void end_file_session() {}
