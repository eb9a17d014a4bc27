// A fatal stop (an internal fault): the terminal is given back, the text written to standard
// output with CR LF and the bell, open files closed with their announcement, exit code 1.
// Headless runs set fatal_stop_throws, and the stop is thrown as FatalStop instead.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

struct FatalStop : std::runtime_error {
  explicit FatalStop(const std::string &text) : std::runtime_error(text) {}
};
extern bool fatal_stop_throws;
[[noreturn]] void fatal_stop(std::string_view text);
