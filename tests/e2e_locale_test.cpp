// End-to-end: the terminal's character set from the locale, through the real terminal device on
// a pseudo-terminal: EUC-JP and Shift-JIS locales get the screen and typed text in their own
// codeset, a UTF-8 locale that is named but not installed gets UTF-8, a locale that cannot show
// Japanese gets ASCII marks and one line on standard error saying how to fix it; --print and the
// messages on standard error in the same character sets.
#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>
#include <string>

#include "core/cp932.h"
#include "core/sjis.h"
#include "tests/support/pty_run.h"
#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"

namespace {

bool installed(const std::string &locale) {
  locale_t l = newlocale(LC_CTYPE_MASK, locale.c_str(), nullptr);
  if (l) freelocale(l);
  return l != nullptr;
}

const std::string NOTE = "set LANG=C.UTF-8";

// Each case: the locale's variable and value, whether it must be installed (or must not be), the
// bytes of 品名 and of a separator on the screen, 山田 as typed there, and the note that comes
// (the locale by the name it was chosen by, not its character set's ANSI_X3.4-1968), if any.
struct LocaleCase {
  const char *variable, *locale;
  bool must_be_installed;
  std::string item, separator, typed;
  std::string note;
};

const LocaleCase LOCALE_CASES[] = {
    {"LC_ALL", "ja_JP.eucJP", true, "\xC9\xCA\xCC\xBE", "|", "\xBB\xB3\xC5\xC4", ""},
    {"LC_ALL", "ja_JP.SJIS", true, "\x95\x69\x96\xBC", "|", "\x8E\x52\x93\x63", ""},
    {"LANG", "ja_JP.UTF-8", false, "品名", "│", "山田", ""},
    {"LC_ALL", "C", true, "????", "|", "", "mta: the C locale cannot show Japanese"},
    {"LC_ALL", "POSIX", true, "????", "|", "", "mta: the C locale cannot show Japanese"},
    {"LC_ALL", "en_US.ISO-8859-1", true, "????", "|", "",
     "mta: the locale en_US.ISO-8859-1 cannot show Japanese"},
};

std::string sheet() {
  return cp932::from_utf8("品名,数量\r\n") + "※列幅 10 10 10 10 10 10 10\r\n"_sj;
}

TEST(EndToEnd, TheScreenAndTypedTextInTheLocalesCharacterSet) {
  for (const LocaleCase &c : LOCALE_CASES) {
    if (installed(c.locale) != c.must_be_installed) {
      std::printf("skipped: %s is %sinstalled\n", c.locale, c.must_be_installed ? "not " : "");
      continue;
    }
    PtyOptions options;
    options.arguments = {"SHEET.TXT"};
    options.files["SHEET.TXT"] = sheet();
    options.environment[c.variable] = c.locale;
    options.environment["MTA_AMBIGUOUS"] = "narrow";
    PtyRun mta(options);
    ASSERT_TRUE(mta.wait_for("[H]")) << c.locale;
    ASSERT_TRUE(mta.wait_for_turn()) << c.locale;
    const std::string &screen = mta.output();
    EXPECT_NE(screen.find(c.item), std::string::npos) << c.locale;
    EXPECT_NE(screen.find("   " + c.separator), std::string::npos) << c.locale;
    if (c.separator == "|") {
      EXPECT_EQ(screen.find("\xE2"), std::string::npos) << c.locale; // no UTF-8 at all
    }
    std::string err = mta.standard_error();
    EXPECT_EQ(err.find(NOTE) != std::string::npos, !c.note.empty()) << c.locale << ": " << err;
    if (!c.note.empty()) {
      EXPECT_NE(err.find(c.note + ", shown as ?? marks; " + NOTE), std::string::npos) << err;
    }
    EXPECT_EQ(err.find(NOTE), err.rfind(NOTE)) << "said once";
    if (!c.typed.empty()) { // A3 gets 山田, then Esc Q W Y saves over the file and quits
      using namespace std::string_literals;
      for (const std::string &key :
           {"\033[B"s, "\033[B"s, "\r"s, c.typed, "\r"s, "\033"s, "Q"s, "W"s, "Y"s})
        mta.press(key);
      EXPECT_EQ(mta.wait_exit(), 0) << c.locale << "\n" << mta.terminal().text(24);
      std::string saved = read_whole_file((mta.directory() / "SHEET.TXT").string());
      EXPECT_NE(saved.find("\r\n,\r\n" + "山田"_sj + ",\r\n"), std::string::npos)
          << c.locale << ": " << saved;
    }
  }
}

// --print and the error of a file that is not there: the report's lines and standard error in
// the locale's character set (EUC-JP and Shift-JIS with their box-drawing characters, the frame's
// corner ┏ first); ASCII marks elsewhere, where the error is given by its meaning in English.
TEST(EndToEnd, PrintAndErrorsInTheLocalesCharacterSet) {
  struct PrintCase {
    const char *locale;
    std::string item, corner, not_found;
  } cases[] = {
      {"ja_JP.eucJP", "\xC9\xCA\xCC\xBE", "\xA8\xAE", "\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB"},
      {"ja_JP.SJIS", "\x95\x69\x96\xBC", "\x84\xAC", "\x83\x74\x83\x40\x83\x43\x83\x8B"},
      {"C", "????", "+", "file not found\n"},
      {"POSIX", "????", "+", "file not found\n"},
      {"en_US.ISO-8859-1", "????", "+", "file not found\n"},
  };
  TemporaryDirectory temporary("mta-locale");
  std::string directory = temporary.path.string();
  std::ofstream(directory + "/SHEET.TXT", std::ios::binary) << sheet();
  for (const PrintCase &c : cases) {
    if (!installed(c.locale)) continue;
    std::string prefix =
        "cd '" + directory + "' && env -u LANG -u MTA_DRIVES LC_ALL=" + c.locale + " ";
    Outcome report = run_mta("--print --framed SHEET.TXT", prefix);
    EXPECT_EQ(report.exit_code, 0) << c.locale;
    EXPECT_EQ(report.out.find("\r"), std::string::npos) << c.locale;
    EXPECT_EQ(report.out.substr(0, c.corner.size()), c.corner) << c.locale;
    EXPECT_NE(report.out.find(c.item), std::string::npos) << c.locale;
    Outcome missing = run_mta("--print NOPE.TXT", prefix);
    EXPECT_EQ(missing.exit_code, 1) << c.locale;
    EXPECT_NE(missing.err.find("mta: NOPE.TXT: " + c.not_found), std::string::npos)
        << c.locale << ": " << missing.err;
  }
}

} // namespace
