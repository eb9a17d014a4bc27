// A fatal stop (an internal fault): the terminal is given back, the text written to standard
// output with CR LF and the bell, open files closed with their announcement, exit code 1.
// Headless runs have the stop thrown as FatalStop instead.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

struct FatalStop : std::runtime_error {
  explicit FatalStop(const std::string &text) : std::runtime_error(text) {}
};
// While one lives, a fatal stop is thrown as FatalStop instead of ending the process: a headless
// run (the batch report, a test) holds one for as long as it runs, and the mode ends with it.
class ThrowingFatalStops {
public:
  ThrowingFatalStops();
  ~ThrowingFatalStops();
  ThrowingFatalStops(const ThrowingFatalStops &) = delete;
  ThrowingFatalStops &operator=(const ThrowingFatalStops &) = delete;

private:
  bool before_;
};
[[noreturn]] void fatal_stop(std::string_view text);

// What an action that ran out of memory says, where the program goes on without it.
std::string out_of_memory_text();
