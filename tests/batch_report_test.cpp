// The batch report of the real binary (mta --print): the calculated table in UTF-8, the Shift-JIS
// bytes that [T] writes for the same sheet, a framed table that lines up, the load's errors and
// the invalid formulas it clears.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "core/sjis.h"
#include "tests/support/run_mta.h"
#include "tests/support/scenario.h"

namespace {

namespace fs = std::filesystem;

// In the directory, with a UTF-8 locale and the host's / as drive A:.
std::string in_directory(const fs::path &directory) {
  return "cd '" + directory.string() + "' && env -u MTA_DRIVES LC_ALL=C.UTF-8 ";
}

Outcome print_in(const fs::path &directory, const std::string &arguments) {
  return run_mta("--print " + arguments, in_directory(directory));
}

// Splits at the line end; fails on text after the last one.
std::vector<std::string> split_lines(const std::string &text, const std::string &end) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size())
    lines.push_back(text.substr(start, at - start));
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

std::vector<std::string> trimmed_lines(const std::string &text) {
  std::vector<std::string> lines = split_lines(text, "\n");
  for (auto &line : lines) line = rtrim(line);
  return lines;
}

int display_width(const std::string &utf8) {
  std::wstring wide(utf8.size() + 1, L'\0');
  size_t n = std::mbstowcs(wide.data(), utf8.c_str(), wide.size());
  EXPECT_NE(n, static_cast<size_t>(-1)) << utf8;
  return wcswidth(wide.c_str(), n);
}

// The report that [T] writes for the worksheet, loaded at start-up; keys_before answers what the
// load asks.
std::string interactive_report(const std::string &worksheet, bool framed,
                               const std::string &keys_before = "") {
  Scenario s;
  s.write_file("SHEET.TXT", worksheet);
  s.run(keys_before + "<Esc>FT" + (framed ? "K" : "N") + "OUT.PRN<Enter>", "SHEET.TXT");
  EXPECT_TRUE(s.exists("OUT.PRN")) << s.screen();
  return s.read_file("OUT.PRN");
}

TEST(BatchReport, PrintsTheCalculatedSalesTableInUtf8) {
  const std::vector<std::string> expected = {
      "品名       数量       単価       金額",       "りんご             12        150       1800",
      "みかん             30         40       1200", "バナナ              8        210       1680",
      "ぶどう              5        480       2400", "もも                6        320       1920",
      "合計               61                  9000", "平均             12.2      240.0     1800.0",
  };
  // The file named as at start-up: a host path, a DOS path, any case.
  for (const char *name :
       {"examples/URIAGE.TXT", "'examples\\URIAGE.TXT'", "EXAMPLES/uriage.txt"}) {
    Outcome run = print_in(MTA_SOURCE_DIR, name);
    EXPECT_EQ(run.exit_code, 0) << name;
    EXPECT_EQ(run.err, "") << name;
    EXPECT_EQ(trimmed_lines(run.out), expected) << name;
    EXPECT_EQ(run.out.find('\r'), std::string::npos) << name;
  }
}

TEST(BatchReport, SjisOutputIsTheFileThatTheReportCommandWrites) {
  for (const std::string &name : example_worksheets()) {
    std::string worksheet = read_whole_file((examples_directory() / name).string());
    for (bool framed : {false, true}) {
      Outcome run =
          print_in(examples_directory(), std::string(framed ? "--framed " : "") + "--sjis " + name);
      EXPECT_EQ(run.exit_code, 0) << name;
      EXPECT_EQ(run.err, "") << name;
      EXPECT_EQ(run.out, interactive_report(worksheet, framed)) << name << " framed " << framed;
    }
  }
}

TEST(BatchReport, FramedTableLinesUpInAUtf8Terminal) {
  std::setlocale(LC_ALL, "C.UTF-8");
  for (const std::string &name : example_worksheets()) {
    Outcome run = print_in(examples_directory(), std::string("--framed ") + name);
    ASSERT_EQ(run.exit_code, 0) << name;
    std::vector<std::string> lines = split_lines(run.out, "\n");
    ASSERT_GE(lines.size(), 3u) << name;
    EXPECT_EQ(lines.front().rfind("┏━", 0), 0u) << lines.front();
    EXPECT_EQ(lines.back().rfind("┗━", 0), 0u) << lines.back();
    int width = display_width(lines.front());
    EXPECT_GT(width, 0) << name;
    for (const auto &line : lines) EXPECT_EQ(display_width(line), width) << name << ": " << line;
  }
}

// The file service's error text where the messages are Japanese, its meaning in English
// elsewhere: in the C locale, also in UTF-8, and in one that cannot show Japanese.
TEST(BatchReport, FileThatCannotBeLoadedGivesItsErrorText) {
  struct Case {
    const char *file;
    const char *error, *english;
  };
  const Case cases[] = {
      {"NOPE.TXT", "ファイルが有りません。", "file not found"},
      {"NODIR/URIAGE.TXT", "パス名が誤りです。", "path not found"},
      {"URIAGE.TXTXT", "ファイル名が誤りです。", "invalid file name"},
      {"Z:URIAGE.TXT", "カレントディレクトリ設定に異常が有ります。",
       "cannot change to the directory"},
  };
  const std::string in_examples =
      "cd '" + examples_directory().string() + "' && env -u MTA_DRIVES ";
  for (const Case &c : cases) {
    Outcome japanese =
        run_mta("--print " + std::string(c.file), in_examples + "LC_ALL=ja_JP.UTF-8 ");
    EXPECT_EQ(japanese.exit_code, 1) << c.file;
    EXPECT_EQ(japanese.out, "") << c.file;
    EXPECT_EQ(japanese.err, std::string("mta: ") + c.file + ": " + c.error + "\n");
    Outcome utf8 = print_in(examples_directory(), c.file);
    EXPECT_EQ(utf8.exit_code, 1) << c.file;
    EXPECT_EQ(utf8.err, std::string("mta: ") + c.file + ": " + c.english + "\n");
    Outcome ascii = run_mta("--print " + std::string(c.file), in_examples + "LC_ALL=C ");
    EXPECT_EQ(ascii.exit_code, 1) << c.file;
    EXPECT_NE(ascii.err.find(std::string("\nmta: ") + c.file + ": " + c.english + "\n"),
              std::string::npos)
        << ascii.err;
  }
}

TEST(BatchReport, ReportThatCannotBeWrittenFails) {
  Outcome run = run_mta("--print URIAGE.TXT >/dev/full", in_directory(examples_directory()));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "mta: write error: No space left on device\n");
}

// Cleared as the clean-up prompt clears it when 実行 answers it, and named with its cell and text.
TEST(BatchReport, InvalidFormulaIsClearedAndReported) {
  Scenario s;
  std::string worksheet = sjis::from_utf8("1,+A1+A1+A1,@SUM(A1..Z9),+A1*2\r\n"
                                          "+A1+漢字,+D1+1\r\n");
  s.write_file("BAD.TXT", worksheet);
  Outcome run = print_in(s.root(), "BAD.TXT");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "mta: B1: invalid formula cleared: +A1+A1+A1\n"
                     "mta: C1: invalid formula cleared: @SUM(A1..Z9)\n"
                     "mta: A2: invalid formula cleared: +A1+漢字\n");
  // Four columns of width 10 with one blank between them: B1, C1 and A2 are blank cells now.
  const std::string blank_cell(10, ' '), gap = " ";
  EXPECT_EQ(trimmed_lines(run.out),
            (std::vector<std::string>{
                "         1" + gap + blank_cell + gap + blank_cell + gap + "         2",
                blank_cell + gap + "         3",
            }));
  Outcome sjis = print_in(s.root(), "--sjis BAD.TXT");
  EXPECT_EQ(sjis.out, interactive_report(worksheet, false, "<Enter><Enter><Enter>"));
}

} // namespace
