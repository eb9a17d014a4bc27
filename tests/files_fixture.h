// A fixture for the file layer's tests: the screen, keys and file services of a Scenario set up
// as start-up leaves them, without the main loop, so that tests call the services and commands
// directly and type the keys their prompts read.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "calc/recalc.h"
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_state.h"
#include "core/sheet.h"
#include "dos/dos.h"
#include "dos/dos_entries.h"
#include "files/session.h"
#include "tests/support/scenario.h"

class FilesTest : public ::testing::Test {
protected:
  Scenario s;

  // Start-up as far as the file session; the command line names a worksheet to load.
  void start(std::string_view command_line = "") {
    forget_directory_views(); // a start-up is a new run
    reset_run_state();
    screen_init(s.console);
    keyboard_init(s.keys);
    set_pause_calibration(0);
    app.screen_lines = read_line_count();
    app.data_output_format = 2;
    start_file_session(s.host, command_line);
  }

  void set_cells(std::initializer_list<std::tuple<int, int, const char *>> cells) {
    for (auto &[col, row, text] : cells) set_cell_text(col, row, sjis::from_utf8(text));
  }

  std::string error() const { return error_text.str(); }
  std::string message_line() const { return rtrim(s.message_line()); }
};

// The first line of a file as the file layer opens it by its DOS name; "!" and the error text
// when it cannot be opened.
inline std::string first_line(const std::string &name) {
  LineBuffer line;
  if (!open_for_reading(worksheet_input_block, name, FILE_BUFFER_SIZE))
    return "!" + error_text.str();
  read_line(worksheet_input_block, line);
  close_file(worksheet_input_block);
  return line.str();
}

// "a\r\nb" from {"a", "b"}: lines with CR LF, the texts in UTF-8 turned into Shift-JIS.
inline std::string crlf_lines(std::initializer_list<const char *> lines) {
  std::string out;
  for (const char *line : lines) out += sjis::from_utf8(line) + "\r\n";
  return out;
}
