// The terminal's type, checked before ncurses takes the terminal: TERM must be set and name a
// terminfo entry that can place the cursor. ncurses' own failure on an unknown type leaves its
// half-made screen allocated; this check asks the terminfo entry alone and frees it.
#include <cstdlib>
#include <unistd.h>

#include "console/terminal_device.h"
#include "core/messages.h"

// After every other header: term.h defines a macro for each capability name (columns, lines).
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace {

bool can_place_cursor() {
  const char *cup = tigetstr("cup");
  return cup && cup != reinterpret_cast<const char *>(-1);
}

} // namespace

bool check_terminal_type(std::string &error) {
  const char *term = std::getenv("TERM");
  if (!term || !*term) {
    error = tr("TERM is not set; mta needs the terminal's type (such as TERM=xterm-256color)");
    return false;
  }
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) {
    error = formatted(tr("unknown terminal type '%s'"), term);
    return false;
  }
  bool addressing = can_place_cursor();
  del_curterm(cur_term);
  if (!addressing)
    error = formatted(tr("the terminal type '%s' cannot move the cursor; mta needs a terminal that "
                         "can (such as xterm-256color)"),
                      term);
  return addressing;
}
