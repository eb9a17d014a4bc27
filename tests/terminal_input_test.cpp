// The terminal's key map (apart from ncurses) and the glyph table it draws with.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <iconv.h>
#include <string>

#include "console/scripted_keyboard.h"
#include "console/terminal_input.h"
#include "core/cp932.h"
#include "core/sjis.h"
#include "tests/support/terminal_model.h"

namespace {

using terminal_input::NamedKey;

RawKey script_key(const char *script) {
  auto keys = parse_key_script(script);
  EXPECT_EQ(keys.size(), 1u) << script;
  return keys.empty() ? RawKey{} : keys[0].raw;
}

std::string describe(const RawKey &k) {
  return "{" + std::to_string(k.number) + ", " + std::to_string(k.modifiers) + ", " +
         std::to_string(k.code) + "}";
}

std::string describe(const std::vector<RawKey> &keys) {
  std::string out;
  for (const auto &k : keys) out += describe(k);
  return out;
}

std::vector<RawKey> typed(char32_t ch, bool alt = false) {
  std::vector<RawKey> out;
  terminal_input::character_keys(ch, alt, out);
  return out;
}

// A terminal key and a key script must mean the same key.
TEST(TerminalKeyMap, NamedKeysAreTheScriptedKeyboardsKeys) {
  struct Case {
    NamedKey key;
    uint8_t modifiers;
    const char *script;
  };
  const Case cases[] = {
      {NamedKey::Enter, 0, "<Enter>"},
      {NamedKey::F10, 0, "<F10>"},
      {NamedKey::Backspace, 0, "<BS>"},
      {NamedKey::Tab, 0, "<Tab>"},
      {NamedKey::Insert, 0, "<Ins>"},
      {NamedKey::Delete, 0, "<Del>"},
      {NamedKey::Delete, SHIFT_BIT, "<S-Del>"},
      {NamedKey::Delete, FUNCTION_BIT, "<A-Del>"},
      {NamedKey::PageUp, 0, "<PgUp>"},
      {NamedKey::PageDown, 0, "<PgDn>"},
      {NamedKey::F1, 0, "<F1>"},
      {NamedKey::End, 0, "<End>"},
      {NamedKey::Right, 0, "<Right>"},
      {NamedKey::Left, 0, "<Left>"},
      {NamedKey::Up, 0, "<Up>"},
      {NamedKey::Down, 0, "<Down>"},
      {NamedKey::Right, SHIFT_BIT, "<S-Right>"},
      {NamedKey::Down, SHIFT_BIT, "<S-Down>"},
      {NamedKey::Left, FUNCTION_BIT, "<A-Left>"},
      {NamedKey::Up, FUNCTION_BIT, "<A-Up>"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(describe(terminal_input::named_key(c.key, c.modifiers)),
              describe(script_key(c.script)))
        << c.script;
}

TEST(TerminalKeyMap, ControlCharactersAndAltLetters) {
  struct Case {
    char32_t ch;
    bool alt;
    const char *script;
  };
  const Case cases[] = {
      {U'\r', false, "<Enter>"}, {U'\n', false, "<Enter>"}, {3, false, "<C-c>"},
      {27, false, "<Esc>"},      {9, false, "<Tab>"},       {0x7F, false, "<BS>"},
      {8, false, "<BS>"},        {U'd', true, "<A-d>"},     {U'D', true, "<A-d>"},
      {U'i', true, "<A-i>"},     {U'q', false, "q"},        {U'<', false, "<lt>"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(describe(typed(c.ch, c.alt)), describe(script_key(c.script)))
        << static_cast<int>(c.ch) << (c.alt ? " with Alt" : "");
  // Ctrl+D types control code 4 (delete row at the worksheet), as 機能+D does.
  EXPECT_EQ(describe(typed(4)), describe(RawKey{0, 0, 4}));
  EXPECT_EQ(describe(typed(U'7', true)), describe(RawKey{0, FUNCTION_BIT, '7'}));
}

TEST(TerminalKeyMap, TextArrivesAsItsCp932BytesOneKeyEach) {
  struct Case {
    char32_t ch;
    std::string bytes;
  };
  const Case cases[] = {
      {U'a', "a"},
      {U'表', "\x95\x5C"}, // trail byte 5Ch
      {U'－', "\x81\x7C"}, // U+FF0D, full-width minus
      {U'～', "\x81\x60"}, // U+FF5E
      {U'ｶ', "\xB6"},      // half-width katakana: one byte
      {U'①', "\x87\x40"},  // NEC row
      {U'\\', "\x5C"},
      {U'😀', ""},      // no CP932 form: dropped
      {U'\u00E9', ""}, // é has none either
      {0, ""},         // NUL
      {0x1C, ""},      // Ctrl-\ would read as an arrow
  };
  for (const auto &c : cases) {
    std::string got;
    for (const auto &k : typed(c.ch)) {
      EXPECT_EQ(k.number, 0);
      EXPECT_EQ(k.modifiers, 0);
      got += static_cast<char>(k.code);
    }
    EXPECT_EQ(got, c.bytes) << static_cast<unsigned>(c.ch);
  }
}

TEST(TerminalKeyMap, ModifierParameterOfEscapeSequences) {
  EXPECT_EQ(terminal_input::modifiers_of_parameter(2), SHIFT_BIT);
  EXPECT_EQ(terminal_input::modifiers_of_parameter(3), FUNCTION_BIT); // Alt
  EXPECT_EQ(terminal_input::modifiers_of_parameter(5), FUNCTION_BIT); // Ctrl
  EXPECT_EQ(terminal_input::modifiers_of_parameter(6), SHIFT_BIT | FUNCTION_BIT);
}

std::vector<RawKey> script_keys(const char *script) {
  std::vector<RawKey> out;
  for (const auto &k : parse_key_script(script)) out.push_back(k.raw);
  return out;
}

std::u32string ascii(const std::string &text) { return {text.begin(), text.end()}; }

std::string show(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// The keys of a whole report; a report that is not whole fails.
std::vector<RawKey> reported(std::u32string_view text) {
  std::vector<RawKey> out;
  EXPECT_EQ(terminal_input::key_report(text, out), terminal_input::Report::Keys) << show(text);
  return out;
}

// Each form of report the terminal gives once asked for them (what followed the Esc), and the
// keys it means.
TEST(TerminalKeyReports, EachFormIsTheKeyItReports) {
  using terminal_input::named_key;
  struct Case {
    std::u32string_view report;
    std::vector<RawKey> keys;
  };
  const Case cases[] = {
      {U"[27u", script_keys("<Esc>")},
      {U"[27;5u", script_keys("<Esc>")},     // Ctrl+Esc is Esc, as legacy bytes have it
      {U"[100;3u", script_keys("<A-d>")},    // kitty's Alt+D
      {U"[27;3;100~", script_keys("<A-d>")}, // xterm's
      {U"[100;4u", script_keys("<A-d>")},    // Shift+Alt+D
      {U"[27;4;68~", script_keys("<A-d>")},  // xterm's, with the capital it types
      {U"[100;7u", script_keys("<A-d>")},    // Ctrl+Alt+D
      {U"[100;67u", script_keys("<A-d>")},   // with Caps Lock on
      {U"[105;3u", script_keys("<A-i>")},
      {U"[27;3;105~", script_keys("<A-i>")},
      {U"[55;3u", {RawKey{0, FUNCTION_BIT, '7'}}},
      {U"[100;5u", {RawKey{0, 0, 4}}}, // Ctrl+D: its control code, as typed
      {U"[99;5u", script_keys("<C-c>")},
      {U"[27;5;99~", script_keys("<C-c>")},
      {U"[105;5u", script_keys("<Tab>")},   // Ctrl+I is Tab, as ever
      {U"[109;5u", script_keys("<Enter>")}, // Ctrl+M
      {U"[91;5u", script_keys("<Esc>")},    // Ctrl+[
      {U"[51;5u", script_keys("<Esc>")},    // Ctrl+3
      {U"[56;5u", script_keys("<BS>")},     // Ctrl+8
      {U"[92;5u", {}},                      // Ctrl+\ would read as an arrow
      {U"[97;2u", script_keys("A")},
      {U"[27;2;65~", script_keys("A")},
      {U"[27;2;32~", script_keys(" ")},
      {U"[12354;3u", script_keys("あ")}, // Alt with a character beyond ASCII: the character
      {U"[13u", script_keys("<Enter>")},
      {U"[27;5;13~", {named_key(NamedKey::Enter, FUNCTION_BIT)}},
      {U"[13;2u", {named_key(NamedKey::Enter, SHIFT_BIT)}},
      {U"[9u", script_keys("<Tab>")},
      {U"[9;2u", {named_key(NamedKey::Tab, SHIFT_BIT)}},
      {U"[27;2;9~", {named_key(NamedKey::Tab, SHIFT_BIT)}},
      {U"[127u", script_keys("<BS>")},
      {U"[127;5u", {named_key(NamedKey::Backspace, FUNCTION_BIT)}},
      {U"[27;5;8~", {named_key(NamedKey::Backspace, FUNCTION_BIT)}},
      // kitty's keypad keys: the digits and signs of a number or formula, and the named keys
      {U"[57399u", script_keys("0")},
      {U"[57408u", script_keys("9")},
      {U"[57400;129u", script_keys("1")}, // with Num Lock on
      {U"[57409u", script_keys(".")},
      {U"[57410u", script_keys("/")},
      {U"[57411u", script_keys("*")},
      {U"[57412u", script_keys("-")},
      {U"[57413u", script_keys("+")},
      {U"[57414u", script_keys("<Enter>")},
      {U"[57417u", script_keys("<Left>")},
      {U"[57420u", script_keys("<Down>")},
      {U"[57422u", script_keys("<PgDn>")},
      {U"[57424u", script_keys("<End>")},
      {U"[57425u", script_keys("<Ins>")},
      {U"[57426;2u", script_keys("<S-Del>")},
      // the named keys' CSI forms, with modifiers ncurses has no sequence for
      {U"[1;5A", script_keys("<A-Up>")},
      {U"[1;66C", script_keys("<S-Right>")},
      {U"[3;2~", script_keys("<S-Del>")},
      {U"[P", script_keys("<F1>")},
      {U"[11~", script_keys("<F1>")},
      {U"[8~", script_keys("<End>")},
      {U"[21;2~", {named_key(NamedKey::F10, SHIFT_BIT)}},
      // whole reports of keys the program has no use for: no key at all
      {U"[57441u", {}},  // Shift alone
      {U"[57358u", {}},  // Caps Lock: no character, though CP932 has one for U+E00E
      {U"[57376u", {}},  // F13
      {U"[13~", {}},     // F3
      {U"[1;5H", {}},    // Ctrl+Home
      {U"[E", {}},       // the keypad's centre
      {U"[97;2:3u", {}}, // a key let go
      {U"[12;40R", {}},  // a cursor position answer that came late
      {U"[u", {}},
      {U"[128512;3u", {}},  // no CP932 form
      {U"[1114112;3u", {}}, // beyond Unicode
  };
  for (const Case &c : cases)
    EXPECT_EQ(describe(reported(c.report)), describe(c.keys)) << show(c.report);
}

// What is not a whole report gives no keys: the beginning of one wants the rest, anything else
// is the Esc and the characters as keys of their own.
TEST(TerminalKeyReports, BeginningsAndOtherSequences) {
  using terminal_input::Report;
  struct Case {
    std::u32string report;
    Report status;
  };
  const Case cases[] = {
      {U"", Report::Unfinished},
      {U"[", Report::Unfinished},
      {U"[27", Report::Unfinished},
      {U"[27;3;100", Report::Unfinished},
      {U"[97;2:", Report::Unfinished},
      {U"f", Report::NotAReport}, // Esc, then F: two keys
      {U"O", Report::NotAReport},
      {U"[x", Report::NotAReport},
      {U"[27;3x", Report::NotAReport},
      {U"[>1u", Report::NotAReport},
      {U"[" + ascii(std::string(40, '1')), Report::NotAReport},
      {U"[" + ascii(std::string(40, '1')) + U"u", Report::NotAReport},
  };
  for (const Case &c : cases) {
    std::vector<RawKey> out;
    EXPECT_EQ(terminal_input::key_report(c.report, out), c.status) << show(c.report);
    EXPECT_TRUE(out.empty()) << show(c.report);
  }
}

// A key means the same whichever way it arrives: as CSI u, as modifyOtherKeys, and, where legacy
// bytes tell it apart, as those bytes.
TEST(TerminalKeyReports, BothFormsAndLegacyBytesAgree) {
  for (char32_t ch = 0x20; ch < 0x7F; ++ch) {
    std::string code = std::to_string(static_cast<int>(ch));
    for (int parameter = 1; parameter <= 8; ++parameter) {
      std::string m = std::to_string(parameter);
      EXPECT_EQ(describe(reported(ascii("[" + code + ";" + m + "u"))),
                describe(reported(ascii("[27;" + m + ";" + code + "~"))))
          << code << " with " << m;
    }
    bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    EXPECT_EQ(describe(reported(ascii("[" + code + "u"))), describe(typed(ch))) << code;
    if (!letter) continue;
    EXPECT_EQ(describe(reported(ascii("[" + code + ";3u"))), describe(typed(ch, true))) << code;
    EXPECT_EQ(describe(reported(ascii("[" + code + ";5u"))), describe(typed(ch & 0x1F))) << code;
    char32_t capital = ch >= 'a' ? ch - 0x20 : ch;
    EXPECT_EQ(describe(reported(ascii("[" + code + ";2u"))), describe(typed(capital))) << code;
  }
}

// Terminal columns of a UTF-8 text on a terminal that draws ambiguous-width characters narrow or
// wide.
int display_width(const std::string &utf8, bool wide_ambiguous) {
  TerminalModel terminal(1, 1, wide_ambiguous);
  int columns = 0;
  for (size_t i = 0; i < utf8.size();) {
    wchar_t c = 0;
    std::mbstate_t state{};
    size_t n = std::mbrtowc(&c, utf8.data() + i, utf8.size() - i, &state);
    if (n == 0 || n > utf8.size() - i) return -1;
    columns += terminal.width(static_cast<char32_t>(c));
    i += n;
  }
  return columns;
}

using cp932::Codeset;
using cp932::DisplayForm;

// The forms a terminal shows: UTF-8 with ambiguous-width characters narrow and wide, the ASCII of
// a locale that cannot show Japanese (EUC-JP and Shift-JIS draw as the wide form).
const DisplayForm FORMS[] = {
    {Codeset::Utf8, false}, {Codeset::Utf8, true}, {Codeset::Ascii, false}};

class GlyphTable : public ::testing::Test {
protected:
  void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

// Each cell keeps its column: a single-byte code is drawn one column wide, a double-byte code two.
TEST_F(GlyphTable, EverySingleByteCodeTakesOneColumn) {
  for (unsigned code = 0; code < 256; ++code) {
    for (DisplayForm form : FORMS) {
      auto g = cp932::glyph(code, form);
      EXPECT_EQ(g.columns, 1) << code;
      EXPECT_EQ(display_width(g.text, form.wide_ambiguous), 1)
          << code << " wide " << form.wide_ambiguous;
    }
  }
}

TEST_F(GlyphTable, EveryDoubleByteCodeTakesTwoColumns) {
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!sjis::is_lead_byte(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      unsigned code = lead * 256 + trail;
      for (DisplayForm form : FORMS) {
        auto g = cp932::glyph(code, form);
        ASSERT_EQ(g.columns, 2) << std::hex << code;
        ASSERT_EQ(display_width(g.text, form.wide_ambiguous), 2)
            << std::hex << code << " wide " << form.wide_ambiguous;
      }
    }
  }
}

// The grid's graphic bytes: the separator, the two edges of a highlighted area and the corner
// are one-column marks of at most three bytes each; the edges share one mark so that, drawn
// highlighted to the left of the cursor cell and normal to its right, the cursor cell reads as
// one bar between the separators' lines. Drawn wide, the edges are the mirror-image mark drawn
// the other way round, which lights the same halves.
TEST_F(GlyphTable, GridMarks) {
  const unsigned separator = 0x96, begin = 0x8A, end = 0x8B, corner = 0x8E;
  const DisplayForm wide{Codeset::Utf8, true};
  for (unsigned code : {separator, begin, end, corner}) {
    auto g = cp932::glyph(code);
    EXPECT_LE(g.text.size(), 3u) << code;
    EXPECT_EQ(cp932::glyph(code, {Codeset::Ascii}).text.size(), 1u) << code;
    EXPECT_FALSE(g.inverse);
    EXPECT_EQ(cp932::glyph(code, wide).inverse, code == begin || code == end) << code;
  }
  for (DisplayForm form : {DisplayForm{}, wide}) {
    EXPECT_EQ(cp932::glyph(begin, form).text, cp932::glyph(end, form).text);
    EXPECT_NE(cp932::glyph(begin, form).text, cp932::glyph(separator, form).text);
  }
  EXPECT_EQ(cp932::glyph(begin).text, "▌");
  EXPECT_EQ(cp932::glyph(begin, wide).text, "▐");
  EXPECT_EQ(cp932::to_display("\x1C\x1D\x1E\x1F"), "→←↑↓");
  EXPECT_EQ(cp932::to_display("\x1C\x1D\x1E\x1F", wide), "><^v");
}

// ASCII takes a short way through both conversions; it must come out as the converter gives it,
// and a NUL, which has no character, stays a mark on the way out.
TEST(Cp932Conversion, AsciiAndMixedTextsBothWays) {
  using namespace std::string_literals;
  struct Case {
    std::string utf8, sjis, back;
  } cases[] = {
      {"A:\\DATA~1.TXT", "A:\\DATA~1.TXT", "A:\\DATA~1.TXT"},
      {"\x7F ~", "\x7F ~", "\x7F ~"},
      {"a\0b"s, "a\0b"s, "a?b"},
      {"表\\", "\x95\x5C\\", "表\\"},
      {"", "", ""},
  };
  for (auto &c : cases) {
    EXPECT_EQ(cp932::from_utf8(c.utf8), c.sjis) << c.back;
    EXPECT_EQ(cp932::to_utf8(c.sjis), c.back);
  }
}

// The built-in tables against the C library's converter itself: every double-byte code decoded,
// every character up to U+FFFF and a set of malformed sequences encoded, byte for byte alike.
class Cp932AgainstIconv : public ::testing::Test {
protected:
  static bool convert(iconv_t cd, std::string_view in, std::string &out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buf[16];
    char *ip = const_cast<char *>(in.data()), *op = buf;
    size_t il = in.size(), ol = sizeof buf;
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return false;
    out.assign(buf, op);
    return true;
  }
  // UTF-8 text through iconv one character at a time, as the program converts it.
  std::string iconv_from_utf8(std::string_view utf8) {
    std::string result, piece;
    for (size_t i = 0; i < utf8.size();) {
      auto b = static_cast<unsigned char>(utf8[i]);
      size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      n = std::min(n, utf8.size() - i);
      if (convert(encoder, utf8.substr(i, n), piece)) result += piece;
      i += n;
    }
    return result;
  }
  static std::string utf8_of(char32_t c) {
    std::string s;
    if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
    } else {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    return s + static_cast<char>(0x80 | (c & 0x3F));
  }
  void TearDown() override {
    iconv_close(encoder);
    iconv_close(decoder);
  }
  iconv_t encoder = iconv_open("CP932", "UTF-8");
  iconv_t decoder = iconv_open("UTF-32LE", "CP932");
};

TEST_F(Cp932AgainstIconv, EveryDoubleByteCodeDecodesAlike) {
  for (unsigned code = 0x8100; code <= 0xFCFF; ++code) {
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    std::string out;
    char32_t expected = 0;
    if (sjis::is_lead_byte(static_cast<unsigned char>(in[0])) && convert(decoder, {in, 2}, out) &&
        out.size() == 4)
      std::memcpy(&expected, out.data(), 4);
    ASSERT_EQ(unsigned(cp932::to_unicode(code)), unsigned(expected)) << std::hex << code;
  }
}

TEST_F(Cp932AgainstIconv, EveryCharacterAndMalformedTextEncodesAlike) {
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string text = utf8_of(c);
    ASSERT_EQ(cp932::from_utf8(text), iconv_from_utf8(text)) << std::hex << unsigned(c);
  }
  for (std::string text : {"\x80", "A\xC0\x80", "\xED\xA0\x80z", "\xF0\x9F\x98\x80", "\xE3\x81",
                           "\xE3\x41\x42", "\xF8\x88\x80\x80", "\xF4\x90\x80\x80", "表\xFF"})
    EXPECT_EQ(cp932::from_utf8(text), iconv_from_utf8(text)) << text;
}

} // namespace
