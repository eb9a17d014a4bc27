// The file side of start-up and exit: the drive probe, the current path, the worksheet named on
// the command line; and at exit the start-up drive and directory made current again.
#pragma once

#include <string_view>

class Host;

// Start-up steps 6 to 8: ends with the grid drawn (by the load or by draw_sheet).
void start_file_session(Host &host, std::string_view command_line);
// Exit: back to the start-up drive and directory, open files closed.
void end_file_session();
