// CP932 as the C library's iconv converts it (never SHIFT_JIS, which maps 5Ch to a yen sign and
// lacks the NEC and IBM rows), from tables written once with iconv (core/cp932_tables.inc): the
// program loads no conversion module and builds nothing at start-up. With them, the program's own
// marks for the codes that Unicode draws differently: the grid's graphic bytes, the arrows 1Ch-1Fh,
// the ruled-line codes of row 86h and codes with no character.
#include "core/cp932.h"

#include "core/cp932_layout.h"
#include "core/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <langinfo.h>
#include <wchar.h>

namespace cp932 {
namespace {

size_t utf8_length(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

using namespace cp932_layout;

#include "core/cp932_tables.inc"

static_assert(std::size(ENCODED_CHARACTERS) == std::size(ENCODED_CODES));

char32_t double_byte_unicode(unsigned code) {
  unsigned lead = (code >> 8) & 0xFF, trail = code & 0xFF;
  if (!is_lead(lead) || trail < FIRST_TRAIL || trail > LAST_TRAIL) return 0;
  return DECODING[lead_index(lead)][trail - FIRST_TRAIL];
}

// The CP932 code of a character from U+0080, or 0 when it has none.
unsigned encoded_code(char32_t c) {
  const char16_t *end = std::end(ENCODED_CHARACTERS);
  const char16_t *found = std::lower_bound(std::begin(ENCODED_CHARACTERS), end, c);
  if (found == end || *found != c) return 0;
  return ENCODED_CODES[found - std::begin(ENCODED_CHARACTERS)];
}

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// One UTF-8 character as iconv reads it; false for a stray or missing continuation byte, an
// overlong form, a surrogate or a code beyond U+10FFFF.
bool decode_utf8(std::string_view unit, char32_t &c) {
  constexpr char32_t LEAD_MASK[] = {0x7F, 0x1F, 0x0F, 0x07};
  constexpr char32_t SMALLEST[] = {0, 0x80, 0x800, 0x10000};
  auto lead = static_cast<unsigned char>(unit[0]);
  size_t n = utf8_length(lead);
  if (unit.size() != n || is_continuation(lead) || lead >= 0xF8) return false;
  c = lead & LEAD_MASK[n - 1];
  for (size_t i = 1; i < n; ++i) {
    auto b = static_cast<unsigned char>(unit[i]);
    if (!is_continuation(b)) return false;
    c = (c << 6) | (b & 0x3F);
  }
  return c >= SMALLEST[n - 1] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// The CP932 bytes of one UTF-8 character; nothing for one that CP932 lacks.
void append_encoded(std::string_view unit, std::string &out) {
  char32_t c = 0;
  if (!decode_utf8(unit, c)) return;
  unsigned code = c < 0x80 ? c : encoded_code(c);
  if (c >= 0x80 && code == 0) return;
  if (code > 0xFF) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

// Ruled-line codes of row 86h, drawn as two one-column box-drawing characters by their role:
// the outer frame heavy, the inner lines light; a vertical line stands in the left column.
struct RuledPiece {
  unsigned code;
  const char *utf8;
  const char *ascii;
};
constexpr RuledPiece RULED_PIECES[] = {
    {0x86BF, "┏━", "+-"}, {0x86C3, "━━", "--"}, {0x86D5, "┯━", "+-"}, {0x86C0, "┓ ", "+ "},
    {0x86D3, "┠─", "+-"}, {0x86E3, "──", "--"}, {0x86E9, "┼─", "+-"}, {0x86D7, "┨ ", "+ "},
    {0x86C1, "┗━", "+-"}, {0x86D1, "┷━", "+-"}, {0x86C2, "┛ ", "+ "}, {0x86C4, "┃ ", "| "},
    {0x86E4, "│ ", "| "},
};

// Single-byte codes with marks of their own: the grid's graphic bytes and the arrows. The edges of
// a highlighted area are a left half block: drawn highlighted (reverse video) left of the cursor
// cell its right half is lit, drawn normal right of it its left half is, so the cursor cell reads
// as one bar from the middle of one separator to the middle of the next, where the separators'
// lines stand.
struct SingleMark {
  unsigned code;
  const char *utf8;
  const char *ascii;
};
constexpr SingleMark SINGLE_MARKS[] = {
    {0x96, "│", "|"}, // separator
    {0x8A, "▌", "|"}, // a highlighted area begins to its right (drawn highlighted)
    {0x8B, "▌", "|"}, // a highlighted area ends to its left (drawn normal)
    {0x8E, "┼", "+"}, // corner of the header line
    {0x1C, "→", ">"}, {0x1D, "←", "<"}, {0x1E, "↑", "^"}, {0x1F, "↓", "v"},
};

Glyph single_byte_glyph(unsigned code, bool utf8) {
  for (const auto &m : SINGLE_MARKS)
    if (m.code == code) return {utf8 ? m.utf8 : m.ascii, 1};
  if (code >= 0x20 && code < 0x7F) return {std::string(1, static_cast<char>(code)), 1};
  if (code >= 0xA1 && code <= 0xDF) // half-width katakana
    return {utf8 ? encode_utf8(0xFF61 + (code - 0xA1)) : "?", 1};
  // any other lone or control byte: a neutral one-column mark
  return {utf8 ? "·" : ".", 1};
}

// ASCII is the same in both, and most texts (file names, typed numbers) are nothing else: they
// need no converter at all. NUL is left out, as it has no character of its own (to_utf8).
bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) {
    auto b = static_cast<unsigned char>(ch);
    return b != 0 && b < 0x80;
  });
}

} // namespace

bool locale_is_utf8() {
  const char *cs = nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

std::string from_locale(std::string_view text) {
  return locale_is_utf8() ? from_utf8(text) : std::string(text);
}

std::string from_utf8(std::string_view utf8) {
  if (is_ascii(utf8)) return std::string(utf8);
  std::string result;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = std::min(utf8_length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    append_encoded(utf8.substr(i, n), result);
    i += n;
  }
  return result;
}

std::string from_unicode(char32_t character) { return from_utf8(encode_utf8(character)); }

char32_t to_unicode(unsigned code) {
  if (code < 0x80) return code;
  if (code >= 0xA1 && code <= 0xDF) return 0xFF61 + (code - 0xA1);
  if (code < 256) return 0;
  return double_byte_unicode(code);
}

Glyph glyph(unsigned code, bool utf8) {
  if (code < 256) return single_byte_glyph(code, utf8);
  for (const auto &p : RULED_PIECES)
    if (p.code == code) return {utf8 ? p.utf8 : p.ascii, 2};
  char32_t u = to_unicode(code);
  if (!utf8 || u == 0) return {utf8 ? "〓" : "??", 2};
  int w = wcwidth(static_cast<wchar_t>(u));
  if (w == 2) return {encode_utf8(u), 2};
  if (w == 1) return {encode_utf8(u) + " ", 2}; // ambiguous width: keep the second cell blank
  return {"〓", 2};
}

std::string to_utf8(std::string_view text) {
  if (is_ascii(text)) return std::string(text);
  std::string out;
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    bool pair = ((b >= 0x81 && b <= 0x9F) || b >= 0xE0) && i + 1 < text.size();
    unsigned code = pair ? b * 256u + static_cast<unsigned char>(text[i + 1]) : b;
    char32_t u = to_unicode(code);
    out += u ? encode_utf8(u) : (pair ? "〓" : "?");
    i += pair ? 2 : 1;
  }
  return out;
}

std::string to_display(std::string_view text, bool utf8) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    bool lead = (b >= 0x81 && b <= 0x9F) || b >= 0xE0;
    if (lead && i + 1 < text.size()) {
      out += glyph(b * 256u + static_cast<unsigned char>(text[i + 1]), utf8).text;
      i += 2;
    } else {
      out += glyph(b, utf8).text;
      i += 1;
    }
  }
  return out;
}

} // namespace cp932
