// Standard error never drives the terminal: control characters from a worksheet's cells, from file
// names and option words on the command line and from TERM come out as marks, on every path the
// real binary writes them; the filter in the locales it must serve; and the messages in a locale
// that cannot show Japanese.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/app_state.h"
#include "core/cp932.h"
#include "core/error_output.h"
#include "core/sjis.h"
#include "dos/errors.h"
#include "tests/support/pty_run.h"
#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"

namespace {

// A sequence that a terminal would act on, as a hostile file or name would carry it.
struct ControlCase {
  const char *name;
  std::string bytes;
};
const ControlCase CONTROL_CASES[] = {
    {"C0 start of heading", "\x01"},
    {"backspace over earlier output", "\b\b\b\b"},
    {"carriage return", "\rOK"},
    {"OSC 0 window title", "\033]0;PWNED\007"},
    {"OSC 52 clipboard", "\033]52;c;cm0gLXJmIH4=\007"},
    {"CSI erase screen", "\033[2J\033[H"},
    {"C1 CSI in UTF-8", "\xC2\x9B"
                        "2J"},
    {"C1 OSC in UTF-8, ST", "\xC2\x9D"
                            "0;PWNED\xC2\x9C"},
    {"raw C1 CSI", "\x9B"
                   "2J"},
    {"raw C1 OSC", "\x9D"
                   "0;PWNED\x9C"},
    {"DEL", "\x7F"},
};

// The first code point of UTF-8 text that a terminal would act on (a control character other
// than the line's end, or a byte that is no UTF-8), with its offset; empty when there is none.
std::string first_control(const std::string &text) {
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    unsigned code = b;
    if (n > 1 && i + n <= text.size()) {
      code = b & (0x7F >> n);
      for (size_t k = 1; k < n; ++k)
        code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    bool control = n == 0 || i + n > text.size() || (code < 0x20 && code != '\n') ||
                   (code >= 0x7F && code <= 0x9F);
    if (control) return "byte " + std::to_string(b) + " at " + std::to_string(i);
    i += n;
  }
  return "";
}

std::string quoted(const std::string &word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Every path of the real binary to standard error that carries a text from outside.
TEST(StandardError, ControlCharactersFromOutsideAreShownAsMarks) {
  TemporaryDirectory temporary("mta-stderr");
  const std::string prefix =
      "cd '" + temporary.path.string() + "' && env -u MTA_DRIVES -u MTA_AMBIGUOUS LC_ALL=C.UTF-8 ";
  for (const ControlCase &c : CONTROL_CASES) {
    std::ofstream(temporary.path / "BAD.TXT", std::ios::binary) << "1,+A1" + c.bytes + "\r\n";
    const std::string name = "X" + c.bytes + ".TXT";
    std::filesystem::create_directory(temporary.path / ("D" + c.bytes));
    // In a cell, the bytes of a C1 code are Shift-JIS characters (ﾂ, a lead byte), shown as such.
    bool c1 = std::any_of(c.bytes.begin(), c.bytes.end(),
                          [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
    struct Path {
      const char *what;
      std::string arguments;
      int exit_code;
      bool marked;
    } paths[] = {
        {"invalid formula cleared", "--print BAD.TXT", 0, !c1},
        {"--print of a missing file", "--print " + quoted(name), 1, true},
        {"no such directory", quoted("NODIR" + c.bytes + "/A.TXT"), 2, true},
        {"is a directory", quoted("D" + c.bytes + "/"), 2, true},
        {"unrecognized option", quoted("--x" + c.bytes), 2, true},
    };
    for (const Path &path : paths) {
      Outcome run = run_mta(path.arguments + " >/dev/null", prefix);
      EXPECT_EQ(run.exit_code, path.exit_code) << c.name << ", " << path.what << ": " << run.err;
      EXPECT_EQ(first_control(run.err), "") << c.name << ", " << path.what << ": " << run.err;
      EXPECT_EQ(run.err.find("·") != std::string::npos, path.marked)
          << c.name << ", " << path.what << ": " << run.err;
    }
  }
}

// TERM is echoed when the terminal type is unknown: only a terminal gets that far.
TEST(StandardError, TerminalTypeIsShownWithMarks) {
  for (const ControlCase &c : CONTROL_CASES) {
    PtyOptions options;
    options.environment = {{"TERM", "x" + c.bytes}, {"LC_ALL", "C.UTF-8"}};
    PtyRun mta(options);
    EXPECT_EQ(mta.wait_exit(), 2) << c.name;
    std::string err = mta.standard_error();
    EXPECT_NE(err.find("unknown terminal type 'x"), std::string::npos) << c.name << ": " << err;
    EXPECT_EQ(first_control(err), "") << c.name << ": " << err;
  }
}

// The filter in each kind of locale: its own characters kept (EUC-JP's katakana after SS2 and
// Shift-JIS's lead bytes 81h..9Fh among them), control characters and stray bytes as marks.
TEST(StandardError, FilterKeepsTheLocalesCharactersAndMarksTheRest) {
  struct Case {
    const char *locale;
    std::string text, shown;
  } cases[] = {
      {"C.UTF-8", "表\x1B]0;t\x07\xC2\x9B\x9B\x7F|", "表·]0;t····|"},
      {"ja_JP.eucJP", "\xC9\xBD\x8E\xB1\x1B[m\x9B", "\xC9\xBD\x8E\xB1.[m."},
      {"ja_JP.SJIS", "\x95\x5C\x83\x41\x1B\x9B", "\x95\x5C\x83\x41.."},
      {"C", "a\xE3\x81\x82\x1B\x7F", "a....."},
      {"en_US.ISO-8859-1", "caf\xE9\x9B\x1B", "caf\xE9.."},
  };
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  for (const Case &c : cases) {
    if (!std::setlocale(LC_CTYPE, c.locale)) {
      ADD_FAILURE() << c.locale << " is not installed (scripts/test installs it)";
      continue;
    }
    EXPECT_EQ(printable(c.text), c.shown) << c.locale;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

// Every text that the file services give, in a locale without Japanese: its meaning in English,
// none left as question marks.
TEST(StandardError, EveryFileServiceErrorHasItsMeaningInEnglish) {
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_TRUE(std::setlocale(LC_CTYPE, "C"));
  for (DosService service :
       {DosService::Open, DosService::Create, DosService::ChangeDirectory, DosService::Run})
    for (int error : {DOS_FILE_NOT_FOUND, DOS_PATH_NOT_FOUND, DOS_TOO_MANY_FILES, DOS_ACCESS_DENIED,
                      DOS_INVALID_DRIVE, DOS_NOT_READY}) {
      set_service_error(service, error);
      std::string english = message_for_locale(error_text.str());
      EXPECT_EQ(english.find('?'), std::string::npos) << static_cast<int>(service) << " " << error;
      EXPECT_FALSE(english.empty());
    }
  error_text.clear();
  std::setlocale(LC_CTYPE, saved.c_str());
}

} // namespace
