// Placeholder until the terminal device lands.
#include "console/terminal.h"
std::unique_ptr<Terminal> open_terminal(std::string &error) {
  error = "no terminal device yet";
  return nullptr;
}
void restore_terminal() {}
