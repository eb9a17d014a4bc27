// The command line's messages in the user's language: the real binary's refusals in Japanese in
// a Japanese locale, in English in the C locale (whatever LANGUAGE asks) and in C.UTF-8; every
// message of the code has its Japanese in po/ja.po; the catalogue is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

int shell_status(const std::string &command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first line of standard error.
std::string first_line(const std::string &text) { return text.substr(0, text.find('\n') + 1); }

struct Refusal {
  const char *arguments;
  const char *japanese; // the first line on standard error in ja_JP.UTF-8
  const char *english;  // in the C locales
};

const Refusal REFUSALS[] = {
    // The C library's own text for the error.
    {"--import missing.csv X.TXT",
     "mta: missing.csv: そのようなファイルやディレクトリはありません\n",
     "mta: missing.csv: No such file or directory\n"},
    {"--import in.csv OLD.TXT",
     "mta: OLD.TXT: すでに存在します。置き換えるには --force を指定してください\n",
     "mta: OLD.TXT: exists; --force replaces it\n"},
    {"--import in.csv", "mta: --import には CSV か BOOK と、WORKSHEET が必要です\n",
     "mta: --import needs a CSV or BOOK and a WORKSHEET\n"},
    {"--convert-to pdf OLD.TXT", "mta: --convert-to の FORMAT 'pdf' は不明です (csv, xlsx)\n",
     "mta: unknown FORMAT 'pdf' for --convert-to (csv, xlsx)\n"},
    // The file service's Japanese text itself, and its meaning in English.
    {"--print NOPE.TXT", "mta: NOPE.TXT: ファイルが有りません。\n",
     "mta: NOPE.TXT: file not found\n"},
};

TEST(Messages, ARefusalIsInTheUsersLanguage) {
  TemporaryDirectory dir("mta-messages");
  std::ofstream(dir.path / "in.csv") << "1,2\n";
  std::ofstream(dir.path / "OLD.TXT") << "1\r\n";
  const std::string in_dir = "cd '" + dir.path.string() + "' && env -u MTA_DRIVES ";
  struct Locale {
    const char *environment;
    bool japanese;
  } locales[] = {
      {"LC_ALL=ja_JP.UTF-8", true},
      {"LC_ALL=C", false},
      {"LC_ALL=C.UTF-8", false},
      {"LANG=C.UTF-8 LANGUAGE=ja", false}, // the C locale stays English
      {"LANG=ja_JP.UTF-8 LANGUAGE=en", false},
  };
  for (const Refusal &refusal : REFUSALS) {
    for (const Locale &locale : locales) {
      Outcome run = run_mta(refusal.arguments, in_dir + locale.environment + " ");
      // In plain C, a line says first that the locale cannot show Japanese.
      std::string err = run.err;
      if (err.rfind("mta: the C locale cannot show Japanese", 0) == 0)
        err = err.substr(err.find('\n') + 1);
      EXPECT_NE(run.exit_code, 0) << refusal.arguments << ", " << locale.environment;
      EXPECT_EQ(first_line(err), locale.japanese ? refusal.japanese : refusal.english)
          << refusal.arguments << ", " << locale.environment;
    }
  }
}

// Bad usage in a Japanese locale: the reason, the usage and the hint, all in Japanese.
TEST(Messages, BadUsageShowsTheUsageInTheUsersLanguage) {
  Outcome run = run_mta("--no-such-option", "LC_ALL=ja_JP.UTF-8 ");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "mta: オプション '--no-such-option' を認識できません\n"
                     "使用法: mta [--open-as worksheet|csv] [FILE]\n"
                     "または: mta --print [--framed] [--sjis] FILE\n"
                     "または: mta --print --csv FILE\n"
                     "または: mta --convert-to csv|xlsx [--outdir DIR] FILE...\n"
                     "または: mta --import CSV WORKSHEET [--encoding cp932|utf-8] [--force]\n"
                     "または: mta --import BOOK WORKSHEET [--sheet NAME] [--force]\n"
                     "または: mta --help | --version\n"
                     "詳しくは 'mta --help' を実行してください。\n");
}

// Every message that the code gives to tr() or N_() has its translation in each catalogue, which
// msgfmt accepts with its format checks.
TEST(Messages, EveryMessageHasItsTranslation) {
  if (shell_status("command -v xgettext >/dev/null && command -v msgcmp >/dev/null") != 0)
    GTEST_SKIP() << "gettext is not installed";
  EXPECT_EQ(shell_status("'" MTA_SOURCE_DIR "/scripts/messages' --check"), 0);
}

// cmake --install puts each catalogue where the installed program looks for it.
TEST(Messages, TheCatalogueIsInstalled) {
  TemporaryDirectory prefix("mta-install");
  ASSERT_EQ(shell_status("cmake --install '" MTA_BINARY_DIR "' --prefix '" + prefix.path.string() +
                         "' >/dev/null"),
            0);
  EXPECT_TRUE(fs::is_regular_file(prefix.path / "share/locale/ja/LC_MESSAGES/mta.mo"));
}

} // namespace
