// Fuzz target: the whole program headless. Each byte is one step of a walk (see step_for_byte:
// printable ASCII types itself, CR and ESC are 実行 and 取消, every other byte a named key, a
// resize or a piece of a formula or file name), on the walk's temporary drives, so that the file
// commands run too. Before every key the state record's invariants and the console are checked.
#include "fuzz/fuzz_support.h"
#include "tests/support/random_walk.h"

namespace {

// Longer inputs are cut, so that one run stays short.
constexpr size_t MAX_STEPS = 2000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string script;
  for (size_t i = 0; i < size && i < MAX_STEPS; ++i) script += step_for_byte(data[i]);
  Scenario s;
  prepare_walk_drives(s);
  WalkOutcome outcome = walk(s, script);
  if (!outcome.failure.empty()) fuzz_fail(outcome.failure + "\n" + s.screen());
  return 0;
}
