// The terminal's key map, apart from ncurses: what the keyboard device delivers for each key that
// the terminal reports, as key number, modifier bits and character code. Text arrives as Unicode
// characters and leaves as their CP932 bytes, one key each, as an input method delivers a
// double-byte character.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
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

// The CSI forms of the named keys: "\033[" number ";" modifier parameter final ("\033[3;2~" is
// Shift+Delete, "\033[1;5A" Ctrl+Up), and without the modifier "\033[3~", or "\033[A" where
// the number is 1 and the final a letter.
struct CsiForm {
  char32_t final;
  int number;
  NamedKey key;
};
std::span<const CsiForm> csi_forms();

// What the characters after an Esc are: a whole key report, the beginning of one, or none.
enum class Report { Keys, Unfinished, NotAReport };

// The key reports of terminals asked for unambiguous keys: kitty's CSI u ("[100;3u" is Alt+D,
// "[27u" Esc, "[57400u" the keypad's 1) and xterm's modifyOtherKeys ("[27;3;100~"), which mean
// what the same key means as legacy bytes (Ctrl+D is code 4, Ctrl+I Tab, Alt+D 機能+D), and the
// CSI forms of the named keys with their modifiers ("[1;5A", "[3;2~"). A report of a key that
// the program has no use for (F3, Home, a modifier key alone, a key's release) is whole and gives
// no key, rather than an Esc and the letters of the report. text is what followed the Esc, up to
// the report's last character; the keys of a whole report are appended to out.
Report key_report(std::u32string_view text, std::vector<RawKey> &out);

} // namespace terminal_input
