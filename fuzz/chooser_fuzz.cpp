// Fuzz target: the menu chooser. Any number of items up to four, any start, positions and item
// keys, and any keys (two bytes a key, see key_from_bytes); the chooser runs again until the keys
// are used up.
//
// Input: the item count (1..4), start (0..count+1, so that it wraps), four positions (1..80),
// four item keys, then keys.
#include <algorithm>
#include <vector>

#include "console/keys.h"
#include "core/app_state.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Menu {
  std::vector<ChooserItem> items;
  int start = 1;
};

Menu menu_from(ByteReader &input) {
  Menu menu;
  int count = input.take() % 4 + 1;
  menu.start = input.take() % (count + 2);
  menu.items.resize(static_cast<size_t>(count));
  for (ChooserItem &item : menu.items) item.position = input.take() % 80 + 1;
  for (ChooserItem &item : menu.items) item.key = input.take('Y');
  return menu;
}

void check_choice(const Menu &menu, std::optional<KeyCode> choice, const VirtualConsole &console) {
  bool item_key = std::any_of(menu.items.begin(), menu.items.end(),
                              [&](const ChooserItem &item) { return choice == item.key; });
  if (choice && !item_key) fuzz_fail("the chooser chose a key that is no item's");
  if (!choice && !is_cancel(app.last_key)) fuzz_fail("the chooser gave up without a cancel key");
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
    check_choice(menu, choose_item(menu.items, menu.start), console);
  } while (!keyboard.typed_all());
  return 0;
}
