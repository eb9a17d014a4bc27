// A batch run: start-up and the worksheet load on a virtual console, a keyboard that answers the
// clean-up prompt with 実行 (noting the formulas it clears) and the real host; messages on
// standard error and the checked standard output.
#include "app/batch_run.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/command_files.h"
#include "app/program.h"
#include "console/keys.h"
#include "console/virtual_console.h"
#include "core/app_state.h"
#include "core/cp932.h"
#include "core/sheet.h"
#include "dos/dos.h"
#include "dos/fatal.h"
#include "dos/host.h"
#include "dos/host_paths.h"
#include "files/worksheet.h"

namespace {

struct ClearedFormula {
  int col = 0;
  int row = 0;
  std::string text;
};

// The only prompt a load shows is the clean-up prompt, which asks about the current cell while it
// still holds the invalid formula; every answer is 実行.
class CleanUpKeyboard : public KeyboardDevice {
public:
  RawKey read_key() override {
    if (app.formula_invalid)
      cleared.push_back({app.current_col, app.current_row,
                         std::string(cell_text(app.current_col, app.current_row))});
    return {key_number::NONE, 0, key::ENTER};
  }
  void discard() override {}

  std::vector<ClearedFormula> cleared;
};

// The real host without pauses: nobody watches the messages of a batch run.
class BatchHost : public Host {
public:
  const char *environment(const char *name) override {
    return std::strcmp(name, "MDELAY") == 0 ? "0" : Host::environment(name);
  }
};

// The devices of the run that is going on.
CleanUpKeyboard *run_keyboard = nullptr;

void report_cleared(const ClearedFormula &formula) {
  std::fprintf(stderr, "mta: %c%d: invalid formula cleared: %s\n", 'A' + formula.col - 1,
               formula.row, for_locale(formula.text).c_str());
}

// The directory part made current on its drive (as at start-up, but a refusal is an error); then
// the name loaded. Returns whether the sheet was loaded; error_text says why not.
bool load_named_file(std::string_view name) {
  SplitPath parts = split_path(name);
  if (!parts.directory.empty()) {
    change_directory(parts.directory);
    if (!error_text.empty()) return false;
    if (parts.directory.size() >= 2 && parts.directory[1] == ':') select_drive(parts.directory[0]);
  }
  app.input_buffer.clear(); // a name too long for it stays empty, which the name test refuses
  app.input_buffer.set(parts.name);
  load_worksheet();
  return app.last_key == key::ESCAPE;
}

} // namespace

std::string for_locale(std::string_view sjis_text, bool display) {
  bool wide = cp932::ambiguous_setting(std::getenv("MTA_AMBIGUOUS")).value_or(false);
  return cp932::to_locale(sjis_text, display, wide);
}

void report_failure(const std::string &file, const std::string &reason) {
  std::fprintf(stderr, "mta: %s: %s\n", file.c_str(), reason.c_str());
}

int in_batch_run(const std::string &file, const std::function<int()> &body) {
  VirtualConsole console;
  CleanUpKeyboard keyboard;
  BatchHost host;
  DirectoryActionScope one_listing_per_action;
  fatal_stop_throws = true;
  run_keyboard = &keyboard;
  int code = 1;
  try {
    start_program("", console, keyboard, host);
    code = body();
  } catch (const FatalStop &stop) { report_failure(file, for_locale(stop.what())); }
  run_keyboard = nullptr;
  return code;
}

// An existing host file by its DOS path; anything else as the program reads it, so that its error
// text says why not.
bool load_for_batch(const std::string &file, std::string &host_path) {
  std::string dos_text = cp932::from_locale(file);
  FileArgument argument = resolve_file_argument(file, dos_text);
  bool exists = argument.kind == ArgumentKind::ExistingFile;
  if (std::string refused = refusal(file, argument); exists && !refused.empty()) {
    std::fprintf(stderr, "mta: %s\n", refused.c_str());
    return false;
  }
  run_keyboard->cleared.clear();
  bool loaded = load_named_file(exists ? argument.dos_path : dos_text);
  for (const ClearedFormula &formula : run_keyboard->cleared) report_cleared(formula);
  if (!loaded) report_failure(file, for_locale(error_text.str()));
  host_path = argument.host_path;
  return loaded;
}

bool write_standard_output(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  return !std::ferror(stdout);
}

bool finish_standard_output() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "mta: write error: %s\n", std::strerror(errno));
  return false;
}
