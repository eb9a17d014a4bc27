// Layer app/, the top: start-up, the main loop, the command line and the batch report.
//
// The whole program as a library call: start-up, the main loop and the exit sequence over the
// devices it is given. main() hands it the terminal and the host; tests hand it test devices.
#pragma once

#include <string_view>

#include "console/device.h"

class Host;
struct OpenedData;

// Runs the interactive program on the given devices; returns the exit code. command_line is the
// command tail (the first word names a worksheet file); opened data, when given, is the sheet it
// starts with instead (files/session.h).
int run_program(std::string_view command_line, ConsoleDevice &console, KeyboardDevice &keyboard,
                Host &host, const OpenedData *opened = nullptr);

// Start-up alone, without the main loop: the program's state as the main loop would first see
// it, on the given devices (the batch report works on it).
void start_program(std::string_view command_line, ConsoleDevice &console, KeyboardDevice &keyboard,
                   Host &host, const OpenedData *opened = nullptr);

// The process: options, the terminal device, the host; returns the exit code.
int mta_main(int argc, char **argv);

constexpr const char *BANNER = "Mirovant Tabulating Assistant v" MTA_SHORT_VERSION;
