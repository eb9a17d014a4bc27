// Placeholder until the file services land.
#include "console/terminal.h"
#include "core/program.h"
#include <cstdio>
#include <cstdlib>
// Ends the program with a message, restoring the terminal before the text goes out, or throws when
// the flag is set.
bool fatal_stop_throws = false;
void fatal_stop(std::string_view text) {
  if (fatal_stop_throws) throw FatalStop(std::string(text));
  restore_terminal();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputs("\r\n\a", stdout);
  std::exit(1);
}
