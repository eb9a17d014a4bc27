// A fixture for the file selector and the text report: start-up as far as the file session over
// a temporary drive A:, without the main loop, so that a test calls the command and types the
// keys it reads.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <utime.h>

#include "calc/recalc.h"
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_state.h"
#include "core/sheet.h"
#include "dos/dos.h"
#include "files/selector.h"
#include "files/session.h"
#include "tests/support/scenario.h"

class SelectorTest : public ::testing::Test {
protected:
  explicit SelectorTest(int lines = 25) : s(lines) {}

  // Start-up as far as the file session, in the directory below the drive's root (empty: root).
  void start(const std::string &directory = "") {
    if (!directory.empty()) s.host.start_directory = (s.root() / directory).string();
    reset_run_state();
    screen_init(s.console);
    keyboard_init(s.keys);
    set_pause_calibration(0);
    app.screen_lines = read_line_count();
    start_file_session(s.host, "");
  }

  // Runs the command with the keys of the script; returns whether it ended before they ran out.
  bool run(void (*command)(), std::string_view script) {
    s.keys.type(script);
    try {
      command();
    } catch (const ScriptExhausted &) { return false; }
    return true;
  }
  // The same for a command that returns whether it was carried out, which completed then holds.
  bool run(bool (*command)(), std::string_view script) {
    completed = false;
    s.keys.type(script);
    try {
      completed = command();
    } catch (const ScriptExhausted &) { return false; }
    return true;
  }
  bool completed = false;
  bool select(std::string_view script) { return run(run_file_selector, script); }

  // The last modification time, in local time.
  void touch(const std::string &relative, int year, int month, int day, int hour, int minute,
             int second) {
    struct tm local {};
    local.tm_year = year - 1900, local.tm_mon = month - 1, local.tm_mday = day;
    local.tm_hour = hour, local.tm_min = minute, local.tm_sec = second, local.tm_isdst = -1;
    struct utimbuf times {};
    times.actime = times.modtime = mktime(&local);
    utime((s.root() / relative).c_str(), &times);
  }
  void make_directory(const std::string &relative) {
    std::filesystem::create_directories(s.root() / relative);
  }
  void make_read_only(const std::string &relative) { chmod((s.root() / relative).c_str(), 0444); }

  // Makes a directory of the current drive current, as a move in the selector would.
  void go_to(std::string_view directory) {
    change_directory(directory);
    read_current_path();
  }

  std::string row(int n) const { return rtrim(s.line(n)); }
  std::string message_line() const { return rtrim(s.message_line()); }

  Scenario s;
};

// Shift-JIS bytes of a UTF-8 text.
inline std::string sj(std::string_view utf8) { return sjis::from_utf8(utf8); }
