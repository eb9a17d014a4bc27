// Fuzz target: the line editor. Any initial text and any keys (two bytes a key, see
// key_from_bytes); the editor runs again on its own result until the keys are used up.
//
// Input: a flags byte (1 the prompt at position 14 rather than 7, 2 OAK control off), the initial
// text up to the first newline (up to 80 bytes, as a file name or cell text can be), then keys.
#include "console/keys.h"
#include "core/app_state.h"
#include "fuzz/fuzz_support.h"

namespace {

void check_result(bool cancelled, const VirtualConsole &console) {
  if (app.input_buffer.size() > 40) fuzz_fail("the line editor returned more than 40 bytes");
  if (cancelled != is_cancel(app.last_key))
    fuzz_fail("cancelled without a cancel key, or the other way round");
  if (console.cursor_visible()) fuzz_fail("the text cursor stayed visible");
  require_no_console_faults(console);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ByteReader input(data, size);
  uint8_t flags = input.take();
  std::string initial(input.take_until('\n').substr(0, 80));
  VirtualConsole console(25);
  TypingKeyboard keyboard(keys_from_bytes(input));
  fresh_program_state(console, keyboard);
  app.oak_control = !(flags & 2);
  int position = flags & 1 ? 14 : 7;
  do {
    bool cancelled = edit_line(initial, position);
    check_result(cancelled, console);
    initial = app.input_buffer.str();
  } while (!keyboard.typed_all());
  return 0;
}
