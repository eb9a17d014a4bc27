// The real terminal, through ncursesw: the only place that includes ncurses. It gives the
// console and keyboard devices of the program and gives the terminal back as it found it.
#pragma once

#include <memory>
#include <string>

#include "console/device.h"

class Terminal {
public:
  virtual ~Terminal() = default;
  virtual ConsoleDevice &console() = 0;
  virtual KeyboardDevice &keyboard() = 0;
  // Gives the terminal back in the state it was found (also called on signals and fatal stops).
  virtual void close() = 0;
};

// Opens the terminal. On a terminal narrower than 80 columns or lower than 8 lines, or none at
// all, returns null with the reason in error, before the screen is touched.
std::unique_ptr<Terminal> open_terminal(std::string &error);

// Gives the terminal back if one is open (for fatal stops and signal handlers).
void restore_terminal();
