// CP932 as the C library's iconv converts it (never SHIFT_JIS, which maps 5Ch to a yen sign and
// lacks the NEC and IBM rows), from tables written once with iconv (core/cp932_tables.inc): the
// program loads no conversion module and builds nothing at start-up. With them, the program's own
// marks for the codes that Unicode draws differently: the grid's graphic bytes, the arrows 1Ch-1Fh,
// the ruled-line codes of row 86h and codes with no character, in the forms of terminals that draw
// ambiguous-width characters narrow or wide. The locale's other character sets (EUC-JP,
// Shift-JIS) go through iconv at run time, and only in such a locale.
#include "core/cp932.h"

#include "core/cp932_layout.h"
#include "core/utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <iterator>
#include <langinfo.h>
#include <wchar.h>

namespace cp932 {
namespace {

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
// lines stand. Those marks are ambiguous-width characters: a terminal that draws them wide gets
// marks of one column everywhere, the edges as the right half block drawn the other way round,
// which lights the same halves.
struct SingleMark {
  unsigned code;
  const char *utf8;
  const char *wide; // with ambiguous-width characters drawn wide
  bool wide_inverse;
  const char *ascii;
};
constexpr SingleMark SINGLE_MARKS[] = {
    {0x96, "│", "|", false, "|"}, // separator
    {0x8A, "▌", "▐", true, "|"},  // a highlighted area begins to its right (drawn highlighted)
    {0x8B, "▌", "▐", true, "|"},  // a highlighted area ends to its left (drawn normal)
    {0x8E, "┼", "+", false, "+"}, // corner of the header line
    {0x1C, "→", ">", false, ">"}, {0x1D, "←", "<", false, "<"},
    {0x1E, "↑", "^", false, "^"}, {0x1F, "↓", "v", false, "v"},
};

Glyph single_byte_glyph(unsigned code, DisplayForm form) {
  bool unicode_marks = form.codeset == Codeset::Utf8;
  for (const auto &m : SINGLE_MARKS) {
    if (m.code != code) continue;
    if (!unicode_marks) return {m.ascii, 1};
    if (form.wide_ambiguous) return {m.wide, 1, m.wide_inverse};
    return {m.utf8, 1};
  }
  if (code >= 0x20 && code < 0x7F) return {std::string(1, static_cast<char>(code)), 1};
  if (code >= 0xA1 && code <= 0xDF) // half-width katakana
    return {form.codeset == Codeset::Ascii ? "?" : encode_utf8(0xFF61 + (code - 0xA1)), 1};
  // any other lone or control byte: a neutral one-column mark
  return {unicode_marks && !form.wide_ambiguous ? "·" : ".", 1};
}

// The first character of a ruled piece: drawn wide, it fills both columns alone.
std::string first_character(const char *utf8) {
  return std::string(utf8, utf8_length(static_cast<unsigned char>(utf8[0])));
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

namespace {

// The code of the character whose bytes begin at pos (one byte, or lead * 256 + trail).
unsigned code_at(std::string_view sjis_text, size_t pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(sjis_text[i]); };
  return pos + 1 < sjis_text.size() ? byte(pos) * 256u + byte(pos + 1) : byte(pos);
}

} // namespace

ExactConversion from_utf8_exactly(std::string_view utf8) {
  ExactConversion result;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = std::min(utf8_length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    char32_t c = 0;
    if (!decode_utf8(utf8.substr(i, n), c)) {
      result.fault = ExactConversion::Fault::InvalidUtf8;
      return result;
    }
    size_t before = result.sjis.size();
    append_encoded(utf8.substr(i, n), result.sjis);
    if (result.sjis.size() == before) {
      result.fault = ExactConversion::Fault::NoCp932Form;
      result.character = c;
      return result;
    }
    if (char32_t kept = to_unicode(code_at(result.sjis, before)); kept != c)
      result.one_way.push_back({c, kept});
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

Glyph glyph(unsigned code, DisplayForm form) {
  if (code < 256) return single_byte_glyph(code, form);
  bool ascii = form.codeset == Codeset::Ascii;
  for (const auto &p : RULED_PIECES)
    if (p.code == code)
      return {ascii ? p.ascii : form.wide_ambiguous ? first_character(p.utf8) : p.utf8, 2};
  char32_t u = to_unicode(code);
  if (ascii || u == 0) return {ascii ? "??" : "〓", 2};
  if (form.codeset != Codeset::Utf8) return {encode_utf8(u), 2}; // every one two columns there
  int w = wcwidth(static_cast<wchar_t>(u));
  if (w == 2) return {encode_utf8(u), 2};
  // ambiguous width: drawn wide by the terminal, or narrow with the second cell kept blank
  if (w == 1) return {encode_utf8(u) + (form.wide_ambiguous ? "" : " "), 2};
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

std::string to_display(std::string_view text, DisplayForm form) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    bool lead = (b >= 0x81 && b <= 0x9F) || b >= 0xE0;
    if (lead && i + 1 < text.size()) {
      out += glyph(b * 256u + static_cast<unsigned char>(text[i + 1]), form).text;
      i += 2;
    } else {
      out += glyph(b, form).text;
      i += 1;
    }
  }
  return out;
}

namespace {

struct CodesetName {
  const char *name; // as nl_langinfo(CODESET) gives it
  Codeset codeset;
};
constexpr CodesetName CODESET_NAMES[] = {
    {"UTF-8", Codeset::Utf8},         {"utf8", Codeset::Utf8},
    {"EUC-JP", Codeset::EucJp},       {"EUCJP", Codeset::EucJp},
    {"SHIFT_JIS", Codeset::ShiftJis}, {"SJIS", Codeset::ShiftJis},
    {"CP932", Codeset::ShiftJis},     {"WINDOWS-31J", Codeset::ShiftJis},
};

// iconv's name for a codeset's conversions; the Microsoft form of EUC-JP maps ～ and － (and the
// NEC and IBM rows) as CP932 does, where plain EUC-JP lacks them.
const char *iconv_name(Codeset codeset) {
  return codeset == Codeset::EucJp ? "EUC-JP-MS" : "CP932";
}

// One converter each way and codeset, opened when first needed: a UTF-8 or ASCII locale never
// loads a conversion module.
iconv_t converter(Codeset codeset, bool to_codeset) {
  static iconv_t opened[2][2] = {{iconv_t(-1), iconv_t(-1)}, {iconv_t(-1), iconv_t(-1)}};
  iconv_t &c = opened[codeset == Codeset::EucJp][to_codeset];
  if (c == iconv_t(-1))
    c = to_codeset ? iconv_open(iconv_name(codeset), "UTF-8")
                   : iconv_open("UTF-8", iconv_name(codeset));
  return c;
}

// Converts all of text; an input sequence that the target lacks or that is malformed becomes
// replacement and is passed over (the whole character from UTF-8, else one byte).
std::string convert(iconv_t c, std::string_view text, std::string_view replacement,
                    bool from_utf8_text) {
  std::string out;
  if (c == iconv_t(-1)) return out;
  iconv(c, nullptr, nullptr, nullptr, nullptr);
  char *in = const_cast<char *>(text.data());
  size_t left = text.size();
  char buffer[1024];
  while (left > 0) {
    char *next = buffer;
    size_t room = sizeof buffer;
    size_t result = iconv(c, &in, &left, &next, &room);
    out.append(buffer, static_cast<size_t>(next - buffer));
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    size_t skip = from_utf8_text ? std::min(utf8_length(static_cast<unsigned char>(*in)), left) : 1;
    out += replacement;
    in += skip;
    left -= skip;
    iconv(c, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

// A text with each character that is not ASCII as one ?.
std::string ascii_marks(std::string_view utf8) {
  std::string out;
  for (char ch : utf8) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x80)
      out += ch;
    else if (!is_utf8_continuation(b))
      out += '?';
  }
  return out;
}

} // namespace

// An EUC-JP or Shift-JIS locale whose conversion cannot be opened (iconv's module missing, or not
// loadable by a program linked with another C library) cannot show Japanese either.
Codeset locale_codeset() {
  const char *name = nl_langinfo(CODESET);
  for (const auto &n : CODESET_NAMES) {
    if (!name || std::strcmp(name, n.name) != 0) continue;
    bool converted = n.codeset == Codeset::EucJp || n.codeset == Codeset::ShiftJis;
    if (converted &&
        (converter(n.codeset, true) == iconv_t(-1) || converter(n.codeset, false) == iconv_t(-1)))
      return Codeset::Ascii;
    return n.codeset;
  }
  return Codeset::Ascii;
}

DisplayForm form_of(Codeset codeset, bool wide_ambiguous) {
  bool legacy = codeset == Codeset::EucJp || codeset == Codeset::ShiftJis;
  return {codeset, wide_ambiguous || legacy};
}

std::optional<bool> ambiguous_setting(const char *value) {
  if (value && std::strcmp(value, "wide") == 0) return true;
  if (value && std::strcmp(value, "narrow") == 0) return false;
  return std::nullopt;
}

namespace {
std::optional<bool> process_ambiguous_setting;
} // namespace

void take_ambiguous_setting(const char *value) {
  process_ambiguous_setting = ambiguous_setting(value);
}

std::optional<bool> ambiguous_setting() { return process_ambiguous_setting; }

std::string utf8_in(std::string_view utf8, Codeset codeset) {
  if (codeset == Codeset::Utf8 || is_ascii(utf8)) return std::string(utf8);
  if (codeset == Codeset::Ascii) return ascii_marks(utf8);
  bool euc = codeset == Codeset::EucJp;
  static const std::string replacement[2] = {
      convert(converter(Codeset::ShiftJis, true), "〓", "", true),
      convert(converter(Codeset::EucJp, true), "〓", "", true)};
  return convert(converter(codeset, true), utf8, replacement[euc], true);
}

std::string from_codeset(std::string_view text, Codeset codeset) {
  switch (codeset) {
  case Codeset::Utf8: return from_utf8(text);
  case Codeset::EucJp:
    return is_ascii(text) ? std::string(text)
                          : from_utf8(convert(converter(codeset, false), text, "", false));
  default: return std::string(text);
  }
}

std::string to_locale(std::string_view sjis_text, bool display, bool wide_ambiguous) {
  Codeset codeset = locale_codeset();
  std::string text =
      display ? to_display(sjis_text, form_of(codeset, wide_ambiguous)) : to_utf8(sjis_text);
  return utf8_in(text, codeset);
}

std::string from_locale(std::string_view text) { return from_codeset(text, locale_codeset()); }

} // namespace cp932
