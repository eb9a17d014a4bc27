// Start-up, the main loop's frame and the exit sequence.
#include "app/program.h"

#include <cstdlib>
#include <string>

#include "app/main_loop.h"
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_state.h"
#include "dos/dos.h"
#include "dos/host.h"
#include "files/session.h"

namespace {

// MDELAY as a decimal number; 532 when missing, not a number or negative.
long pause_calibration(Host &host) {
  const char *text = host.environment("MDELAY");
  if (!text || !*text) return STANDARD_PAUSE_CALIBRATION;
  char *end = nullptr;
  long value = std::strtol(text, &end, 10);
  // Text left after the digits gives the standard value: "12x" stops at the x, and "abc" stops at
  // its first letter. "0" is accepted, and so is a number too large for a long, which strtol
  // clamps to LONG_MAX.
  return (*end != '\0' || value < 0) ? STANDARD_PAUSE_CALIBRATION : value;
}

// The command tail, with one leading blank removed.
std::string_view command_tail(std::string_view command_line) {
  // Only one blank goes: two blanks before a name leave one in the tail.
  if (!command_line.empty() && command_line[0] == ' ') command_line.remove_prefix(1);
  return command_line;
}

void start_up(std::string_view command_line, Host &host, const OpenedData *opened) {
  set_pause_calibration(pause_calibration(host));
  clear_key_legend();
  hide_cursor();
  app.screen_lines = read_line_count();
  start_file_session(host, command_tail(command_line), opened);
}

void exit_sequence() {
  clear_screen();
  clear_key_legend();
  show_cursor();
  end_file_session();
  // Flushed last, so that anything still buffered from the steps above goes out before the program
  // returns.
  screen_device().flush();
}

} // namespace

void start_program(std::string_view command_line, ConsoleDevice &console, KeyboardDevice &keyboard,
                   Host &host, const OpenedData *opened) {
  reset_run_state();
  screen_init(console);
  keyboard_init(keyboard);
  // Ends when start-up returns; run_program() holds a scope of its own that also spans the main
  // loop and the exit sequence.
  DirectoryActionScope one_listing_per_action;
  start_up(command_line, host, opened);
}

int run_program(std::string_view command_line, ConsoleDevice &console, KeyboardDevice &keyboard,
                Host &host, const OpenedData *opened) {
  DirectoryActionScope one_listing_per_action;
  start_program(command_line, console, keyboard, host, opened);
  main_loop();
  // Reached only when main_loop() returns; an exception thrown out of it, as from a keyboard
  // device, skips the exit sequence.
  exit_sequence();
  return 0;
}
