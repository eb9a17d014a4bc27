// Starting a program through the command interpreter (COMSPEC, or /bin/sh when it is not set),
// with the terminal handed to it while it runs.
#pragma once

#include <string_view>

// Runs "COMSPEC -c command" and waits for it; returns whether it could be run and succeeded.
bool run_command(std::string_view command_line);
