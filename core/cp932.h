// The one conversion between the program's Shift-JIS (CP932) bytes and Unicode text.
//
// Used for the system's own literals (UTF-8 source to CP932), for text typed into the terminal,
// and for every display of Shift-JIS in the locale's encoding: the terminal, the batch report and
// the test console's printable lines. A glyph says how one screen character is drawn: a text in
// UTF-8 (or ASCII) that takes exactly as many terminal columns as the character takes cells, on a
// terminal that draws the ambiguous-width characters narrow or wide; in the locale's character
// set when that is EUC-JP or Shift-JIS.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cp932 {

// UTF-8 to CP932; characters without a CP932 form are dropped.
std::string from_utf8(std::string_view utf8);

// UTF-8 to CP932 with nothing dropped: where a byte begins no valid UTF-8 character, or a
// character has no CP932 form, the conversion stops there and says so. A character that CP932
// has only by a one-way mapping (¥ to 5Ch, 〜 to the code of ～) is converted and named: its
// code reads back as another character.
struct OneWayCharacter {
  char32_t given; // the character converted
  char32_t kept;  // the character its CP932 code stands for
};
struct ExactConversion {
  enum class Fault { None, InvalidUtf8, NoCp932Form };
  std::string sjis; // the whole text, or what came before the fault
  Fault fault = Fault::None;
  char32_t character = 0; // the character without a CP932 form
  std::vector<OneWayCharacter> one_way;
};
ExactConversion from_utf8_exactly(std::string_view utf8);

// The CP932 bytes of one Unicode character; empty when it has none.
std::string from_unicode(char32_t character);

// CP932 to UTF-8, character by character; a code with no character becomes 〓 (or ? alone).
std::string to_utf8(std::string_view sjis_text);

// The Unicode character of a CP932 code (a byte, or lead * 256 + trail), or 0 when there is none.
char32_t to_unicode(unsigned code);

// The character sets that text is shown in: the terminal's, standard output's and error's.
enum class Codeset { Utf8, EucJp, ShiftJis, Ascii };

// How characters are shown: in which character set, and whether the terminal draws the East
// Asian ambiguous-width characters (○ ※ α │ and the rest) two columns wide, as terminals set for
// CJK do, and as EUC-JP and Shift-JIS terminals draw every double-byte character.
struct DisplayForm {
  Codeset codeset = Codeset::Utf8;
  bool wide_ambiguous = false;
};

struct Glyph {
  std::string text;     // what the terminal is sent, in UTF-8 (or ASCII)
  int columns;          // terminal columns it takes: 1 for a single-byte cell, 2 for a double-byte
  bool inverse = false; // drawn with the highlight the other way round (a mark's mirror image)
};

// How one character is drawn; a single-byte code (a lead byte standing alone among them) takes
// one column. In EUC-JP and Shift-JIS the text is the UTF-8 of a character that the codeset has,
// for utf8_in(); in ASCII the marks are ASCII.
Glyph glyph(unsigned code, DisplayForm form = {});

// A whole Shift-JIS text in display form (glyph by glyph), as UTF-8 or ASCII marks.
std::string to_display(std::string_view sjis_text, DisplayForm form = {});

// The character set of the current locale (LC_CTYPE); ASCII for one that cannot show Japanese.
Codeset locale_codeset();

// The display form of a codeset: EUC-JP and Shift-JIS draw every double-byte character wide.
DisplayForm form_of(Codeset codeset, bool wide_ambiguous = false);

// MTA_AMBIGUOUS's value: true for "wide", false for "narrow", none for anything else.
std::optional<bool> ambiguous_setting(const char *value);

// The process's MTA_AMBIGUOUS, as the command line took it from the host's environment (none
// until then): whether the terminal is said to draw ambiguous-width characters wide.
void take_ambiguous_setting(const char *value);
std::optional<bool> ambiguous_setting();

// UTF-8 text in a codeset: unchanged in UTF-8 and ASCII; through the C library's iconv for
// EUC-JP (its Microsoft form, which keeps ～ and － as CP932 has them) and Shift-JIS; a
// character the codeset lacks becomes 〓.
std::string utf8_in(std::string_view utf8, Codeset codeset);

// Text in a codeset to CP932; unchanged in ASCII.
std::string from_codeset(std::string_view text, Codeset codeset);

// A Shift-JIS text in the locale's character set, for standard output and error: its characters
// (display false) or its display form (ruled lines and grid marks as drawn, ambiguous-width
// characters as a terminal that draws them wide takes them where wide_ambiguous).
std::string to_locale(std::string_view sjis_text, bool display = false,
                      bool wide_ambiguous = false);

// A word from the command line (in the locale's character set) as CP932.
std::string from_locale(std::string_view text);

} // namespace cp932
