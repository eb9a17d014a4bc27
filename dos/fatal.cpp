// The fatal stop on an internal fault: the terminal given back, the text on standard output with
// CR LF and the bell, open files closed with their announcement, exit code 1.
#include <cstdio>
#include <cstdlib>

#include "console/terminal.h"
#include "core/cp932.h"
#include "core/sjis.h"
#include "dos/dos.h"
#include "dos/fatal.h"

namespace {

bool stops_throw = false;

// Standard output in the locale's encoding.
void write_out(std::string_view sjis_text) {
  std::string text = cp932::to_locale(sjis_text);
  std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace

ThrowingFatalStops::ThrowingFatalStops() : before_(stops_throw) { stops_throw = true; }
ThrowingFatalStops::~ThrowingFatalStops() { stops_throw = before_; }

void fatal_stop(std::string_view text) {
  if (stops_throw) {
    close_all_files();
    throw FatalStop(std::string(text));
  }
  restore_terminal();
  write_out(text);
  write_out("\r\n\a");
  if (close_all_files()) write_out("オープン中のファイルをクローズします。\r\n"_sj);
  std::fflush(stdout);
  std::exit(1);
}

std::string out_of_memory_text() { return "メモリが足りません。"_sj; }
