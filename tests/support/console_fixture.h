// A fixture for tests of the screen and keyboard layers alone: a virtual console and a scripted
// keyboard installed under the layers, with the state of a run at its start-up values.
#pragma once

#include <clocale>
#include <gtest/gtest.h>

#include "console/keys.h"
#include "console/screen.h"
#include "console/scripted_keyboard.h"
#include "console/virtual_console.h"
#include "core/app_state.h"
#include "core/run_state.h"

class ConsoleFixture : public ::testing::Test {
protected:
  explicit ConsoleFixture(int lines = 25) : console(lines) {
    std::setlocale(LC_ALL, "C.UTF-8");
    reset_run_state();
    app.screen_lines = lines;
    screen_init(console);
    keyboard_init(keys);
    set_pause_calibration(0);
  }
  void type(std::string_view script) { keys.type(script); }
  std::string rtrimmed(int line) const {
    std::string t = console.text(line);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }

  VirtualConsole console;
  ScriptedKeyboard keys;
};
