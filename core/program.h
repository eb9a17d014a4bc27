// The whole program as a library call: start-up, the main loop and the exit sequence over the
// devices it is given. main() hands it the terminal and the host; tests hand it test devices.
#pragma once

#include <string_view>

#include "console/device.h"

class Host;

// Runs the interactive program on the given devices; returns the exit code. command_line is the
// command tail (the first word names a worksheet file).
int run_program(std::string_view command_line, ConsoleDevice &console, KeyboardDevice &keyboard,
                Host &host);

// Start-up alone, without the main loop: the program's state as the main loop would first see
// it, on the given devices (the batch report works on it).
void start_program(std::string_view command_line, ConsoleDevice &console, KeyboardDevice &keyboard,
                   Host &host);

// The process: options, the terminal device, the host; returns the exit code.
int mta_main(int argc, char **argv);

constexpr const char *BANNER = "Mirovant Tabulating Assistant v2.23";

// A fatal stop (an internal fault): the terminal is given back, the text written to standard
// output with CR LF and the bell, open files closed with their announcement, exit code 1.
// Headless runs set fatal_stop_throws, and the stop is thrown as FatalStop instead.
#include <stdexcept>
#include <string>
struct FatalStop : std::runtime_error {
  explicit FatalStop(const std::string &text) : std::runtime_error(text) {}
};
extern bool fatal_stop_throws;
[[noreturn]] void fatal_stop(std::string_view text);
