// Fuzz target: the worksheet loader. Any bytes are a worksheet file on a temporary drive, loaded
// through the real start-up load (every clean-up prompt answered by 実行); then the sheet is
// walked to its end, saved under a new name and written as a text report.
// The console and the state record are checked before every key, the widths once the sheet shows.
// Then the round trip: loaded, saved (in the data output format that the input's size picks) and
// loaded again by a fresh program, the file gives the same cells.
#include "core/app_state.h"
#include "core/sheet.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/invariants.h"
#include "tests/support/round_trip.h"
#include "tests/support/scenario.h"

namespace {

// A clean-up prompt for each of the 1,050 cells at the most.
constexpr int MAX_PROMPTS = COLUMN_COUNT * ROW_COUNT;

const char *const AFTER_LOAD = "Z<PgDn><A-Right><Right><Right><Right><Right><Right><Right><Down>"
                               "<PgUp>A"
                               "<Esc>FS<BS><BS><BS><BS><BS><BS><BS><BS><BS><BS>OUT.CSV<Enter>"
                               "<Esc>FT<BS><BS><BS><BS><BS><BS><BS><BS><BS><BS>OUT.TXT<Enter>"
                               "<Enter><Enter>";

void check_widths() {
  int sum = 0;
  for (int col = 1; col <= COLUMN_COUNT; ++col) {
    if (column_width(col) < 1 || column_width(col) > MAX_COLUMN_WIDTH)
      fuzz_fail("a loaded width outside 1..40");
    sum += column_width(col);
  }
  if (sum > 71) fuzz_fail("loaded widths that add up to more than 71");
}

struct LoadWatch {
  Scenario &s;
  int prompts = 0;
  bool at_worksheet = false;
};

// Until the main loop shows its key legend (start-up leaves it blank), the keys asked for are the
// load's clean-up prompts.
void before_key(void *context) {
  auto &w = *static_cast<LoadWatch *>(context);
  require_no_console_faults(w.s.console);
  std::string broken = state_invariant_violation(w.s.console);
  if (!broken.empty()) fuzz_fail(broken + "\n" + w.s.screen());
  if (w.s.console.key_legend().find_first_not_of(' ') == std::string::npos) {
    if (++w.prompts > MAX_PROMPTS) fuzz_fail("more clean-up prompts than cells");
    w.s.keys.type("<Enter>");
  } else if (!w.at_worksheet) {
    w.at_worksheet = true;
    check_widths();
    w.s.keys.type(AFTER_LOAD);
  }
}

void load_walk_and_save(std::string_view bytes) {
  Scenario s;
  s.write_file("FUZZ.CSV", bytes);
  LoadWatch watch{s};
  s.keys.before_key = before_key;
  s.keys.before_key_context = &watch;
  s.run("", "FUZZ.CSV");
  if (s.fatal) fuzz_fail("fatal stop: " + s.fatal_text);
  if (!s.exists("OUT.CSV")) fuzz_fail("the loaded sheet could not be saved\n" + s.screen());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char *>(data), size);
  load_walk_and_save(bytes);
  std::string broken = round_trip_failure(bytes, 1 + static_cast<int>(size % 3));
  if (!broken.empty()) fuzz_fail("load, save, load: " + broken);
  return 0;
}
