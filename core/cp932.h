// The one conversion between the program's Shift-JIS (CP932) bytes and Unicode text.
//
// Used for the system's own literals (UTF-8 source to CP932), for text typed into the terminal,
// and for every display of Shift-JIS in the locale's encoding: the terminal, the batch report and
// the test console's printable lines. A glyph says how one screen character is drawn: a text in
// UTF-8 (or ASCII) that takes exactly as many terminal columns as the character takes cells.
#pragma once

#include <string>
#include <string_view>

namespace cp932 {

// UTF-8 to CP932; characters without a CP932 form are dropped.
std::string from_utf8(std::string_view utf8);

// The CP932 bytes of one Unicode character; empty when it has none.
std::string from_unicode(char32_t character);

// CP932 to UTF-8, character by character; a code with no character becomes 〓 (or ? alone).
std::string to_utf8(std::string_view sjis_text);

// The Unicode character of a CP932 code (a byte, or lead * 256 + trail), or 0 when there is none.
char32_t to_unicode(unsigned code);

struct Glyph {
  std::string text; // what the terminal is sent
  int columns;      // terminal columns it takes: 1 for a single-byte cell, 2 for a double-byte one
};

// How one character is drawn; a single-byte code (a lead byte standing alone among them) takes
// one column. With utf8 false the marks are ASCII.
Glyph glyph(unsigned code, bool utf8 = true);

// A whole Shift-JIS text in display form (glyph by glyph), as UTF-8 or ASCII marks.
std::string to_display(std::string_view sjis_text, bool utf8 = true);

// Whether the current locale's character encoding is UTF-8.
bool locale_is_utf8();
// A text in the locale's encoding (a command-line word) as Shift-JIS: converted from UTF-8 in a
// UTF-8 locale, taken as it is in any other.
std::string from_locale(std::string_view text);

} // namespace cp932
