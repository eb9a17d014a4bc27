// Fuzz target: the menu chooser. Any item range within the four places, any start, positions and
// item keys, and any keys (two bytes a key, see key_from_bytes); the chooser runs again until the
// keys are used up.
//
// Input: first, last (1..4, last at least first), start (first-1..last+1, so that it wraps),
// four positions (1..80), four item keys, then keys.
#include <algorithm>

#include "console/keys.h"
#include "core/app_state.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Menu {
  int first, last, start;
  int positions[4];
  KeyCode keys[4];
};

Menu menu_from(ByteReader &input) {
  Menu menu{};
  menu.first = input.take() % 4 + 1;
  menu.last = std::max(menu.first, input.take() % 4 + 1);
  menu.start = menu.first - 1 + input.take() % (menu.last - menu.first + 3);
  for (int &p : menu.positions) p = input.take() % 80 + 1;
  for (KeyCode &k : menu.keys) k = input.take('Y');
  return menu;
}

void check_choice(const Menu &menu, const VirtualConsole &console) {
  bool item_key = std::find(menu.keys, menu.keys + 4, app.last_key) != menu.keys + 4;
  if (!item_key && app.last_key != 27 && app.last_key != 3)
    fuzz_fail("the chooser ended on a key that is no item's and no cancel key");
  if (console.cursor_visible()) fuzz_fail("the text cursor stayed visible");
  require_no_console_faults(console);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ByteReader input(data, size);
  Menu menu = menu_from(input);
  VirtualConsole console(25);
  TypingKeyboard keyboard(keys_from_bytes(input));
  fresh_program_state(console, keyboard);
  do {
    choose_item(menu.first, menu.last, menu.start, message_line(), menu.positions, menu.keys);
    check_choice(menu, console);
  } while (!keyboard.typed_all());
  return 0;
}
