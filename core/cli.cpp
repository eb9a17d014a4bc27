// The process: command-line options, the terminal, the program, the banner.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/terminal.h"
#include "core/cp932.h"
#include "core/program.h"
#include "files/host.h"

namespace {

void print_usage(FILE *out) {
  std::fputs("Usage: mta [FILE]\n"
             "  or:  mta --help | --version\n"
             "Keyboard-driven worksheet calculator: 7 columns by 150 rows of Shift-JIS texts.\n"
             "FILE names a worksheet to open (a DOS-style path; \\ or / separate directories).\n",
             out);
}

// Returns 2 when no terminal can be opened, otherwise the program's own code. The banner is
// printed after close(), when the program has given up the terminal.
int run_interactive(const std::string &command_line) {
  std::string error;
  auto terminal = open_terminal(error);
  if (!terminal) {
    std::fprintf(stderr, "mta: %s\n", error.c_str());
    return 2;
  }
  Host host;
  int code = run_program(command_line, terminal->console(), terminal->keyboard(), host);
  terminal->close();
  std::printf("%s\n", BANNER);
  return code;
}

} // namespace

int mta_main(int argc, char **argv) {
  // Must come before the arguments are read: until this call the process is in the C locale, and
  // the codeset that decides their conversion would not be the user's.
  std::setlocale(LC_ALL, "");
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      print_usage(stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("mta %s\n", MTA_VERSION);
      return 0;
    }
    // Only a double dash marks an option, so -x is taken as part of the file name.
    if (argv[i][0] == '-' && argv[i][1] == '-') {
      std::fprintf(stderr, "mta: unknown option '%s'\n", argv[i]);
      print_usage(stderr);
      return 2;
    }
    // Separate arguments join with one space, so MY FILE typed without quotes still arrives as one
    // name.
    if (!command_line.empty()) command_line += ' ';
    // The worksheet name arrives in the locale's encoding; inside, texts are Shift-JIS.
    command_line += cp932::locale_is_utf8() ? cp932::from_utf8(argv[i]) : std::string(argv[i]);
  }
  return run_interactive(command_line);
}
