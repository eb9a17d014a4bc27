// The terminal's key map, apart from ncurses: what the keyboard device delivers for each key that
// the terminal reports, as key number, modifier bits and character code. Text arrives as Unicode
// characters and leaves as their CP932 bytes, one key each, as an input method delivers a
// double-byte character.
#pragma once

#include <cstdint>
#include <vector>

#include "console/device.h"

namespace terminal_input {

// The keys that the terminal names (as opposed to the characters it types).
enum class NamedKey {
  Enter,
  F1,
  F10,
  Backspace,
  Tab,
  Insert,
  Delete,
  PageUp,
  PageDown,
  End,
  Up,
  Down,
  Left,
  Right,
};

// A named key with its modifiers (SHIFT_BIT, FUNCTION_BIT).
RawKey named_key(NamedKey key, uint8_t modifiers = 0);

// Appends the keys of one typed character; alt when it came with Alt (Esc just before it).
// Control characters: Enter (CR or LF), Tab, Backspace (BS or DEL), Ctrl-C as code 3, Esc,
// Ctrl+letter as its control code; Alt+letter is its control code with FUNCTION_BIT. Text with no
// CP932 form, NUL and the other control characters give nothing.
void character_keys(char32_t ch, bool alt, std::vector<RawKey> &out);

// The xterm modifier parameter of an escape sequence (2 Shift, 3 Alt, 5 Ctrl, ...) as bits.
uint8_t modifiers_of_parameter(int parameter);

} // namespace terminal_input
