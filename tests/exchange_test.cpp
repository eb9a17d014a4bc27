// The exchange with other tools, through the real binary: --convert-to csv and --print --csv give
// the same UTF-8 CSV, --import brings it back to a worksheet with the same values, a field that
// does not fit refuses the import without writing anything, and a UTF-8 FILE with a byte order
// mark is refused in every mode.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/sjis.h"
#include "tests/support/directory_fixture.h"
#include "tests/support/pty_run.h"
#include "tests/support/random_worksheet.h"
#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

// The sanitizer build runs the round trip over fewer random sheets.
#ifdef MTA_SANITIZED
constexpr int RANDOM_SHEETS = 300;
#else
constexpr int RANDOM_SHEETS = 3000;
#endif

class Exchange : public InDirectory {
protected:
  Exchange() : InDirectory("mta-exchange") {}

  void copy_examples() {
    for (const std::string &name : example_worksheets())
      fs::copy_file(examples_directory() / name, dir / name);
  }

  // What --import writes from each worksheet's CSV gives back, through --print --csv, that CSV:
  // the CSVs are written by one --convert-to, then imported and printed again in one shell loop,
  // each in a directory of its own that is drive A:, so that the program lists no directory of
  // thousands (back/STEM/: W.TXT from --import, its standard error in err, csv from --print).
  void expect_round_trip(const std::vector<std::string> &worksheets) {
    std::string files;
    for (const std::string &name : worksheets) {
      files += " " + name;
      fs::create_directories(dir / "back" / fs::path(name).stem());
    }
    fs::create_directory(dir / "out");
    Outcome converted = run("--convert-to csv --outdir out" + files);
    ASSERT_EQ(converted.exit_code, 0) << converted.err;
    std::string mta = std::string("'") + MTA_BINARY + "'";
    std::string loop = "cd '" + dir.string() + "/back' && export LC_ALL=C.UTF-8 && " +
                       "for s in *; do cd \"$s\"; export MTA_DRIVES=\"A=$PWD\"; " + mta +
                       " --import \"../../out/$s.csv\" W.TXT 2>err </dev/null; " + mta +
                       " --print --csv W.TXT >csv 2>/dev/null; cd ..; done";
    ASSERT_EQ(std::system(loop.c_str()), 0);
    for (const std::string &name : worksheets) {
      std::string stem = fs::path(name).stem().string();
      std::string csv = read("out/" + stem + ".csv");
      ASSERT_EQ(read("back/" + stem + "/err"), "") << name << ":\n" << csv;
      EXPECT_EQ(read("back/" + stem + "/csv"), csv) << name;
    }
  }
};

// Values as the report shows them, no width line, LF line ends.
TEST_F(Exchange, TheSalesTableAsCsv) {
  copy_examples();
  // The totals can be checked by hand: the amounts add up to 9000 and the five rows average
  // 1800.0; the quantities add up to 61 and average 12.2. The total row has no unit price, hence
  // its empty third field.
  const std::string expected = "品名,数量,単価,金額\n"
                               "りんご,12,150,1800\n"
                               "みかん,30,40,1200\n"
                               "バナナ,8,210,1680\n"
                               "ぶどう,5,480,2400\n"
                               "もも,6,320,1920\n"
                               "合計,61,,9000\n"
                               "平均,12.2,240.0,1800.0\n";
  Outcome printed = run("--print --csv URIAGE.TXT");
  EXPECT_EQ(printed.exit_code, 0) << printed.err;
  EXPECT_EQ(printed.out, expected);
  // The same bytes now go to a file named by the stem plus a lower-case .csv, and both output
  // streams stay empty.
  Outcome converted = run("--convert-to csv URIAGE.TXT");
  EXPECT_EQ(converted.exit_code, 0) << converted.err;
  EXPECT_EQ(converted.out + converted.err, "");
  EXPECT_EQ(read("URIAGE.csv"), expected);
}

// Quotes only where a field needs them; a row without texts up to the last one is a record of
// empty fields; the record ends at the last column that holds a text anywhere.
TEST_F(Exchange, FieldsAreQuotedAsOtherToolsReadThem) {
  // The quote inside a"b forces quotes and is doubled, whereas the leading blank of " 5" and the
  // backslash after 表 need none. The empty second row still gives two commas, because the third
  // row reaches column C, where +7/2 shows as 3.5.
  write("QUOTE.TXT", sjis::from_utf8("a\"b, 5,表\\\r\n\r\n,,+7/2\r\n") + "\x81\xA6\x97\xF1\x95\x9D"
                                                                         " 3 4 5 10 10 10 10\r\n");
  Outcome printed = run("--print --csv QUOTE.TXT");
  EXPECT_EQ(printed.exit_code, 0) << printed.err;
  EXPECT_EQ(printed.out, "\"a\"\"b\", 5,表\\\n,,\n,,3.5\n");
}

// On a terminal a cell's control characters show as the marks that --print shows (an OSC would
// set the title); to a pipe or a file the bytes stay as they are.
TEST_F(Exchange, CsvToATerminalShowsControlCharactersAsMarks) {
  const std::string sheet = "a\x1b]0;title\x07,b\tc\x7F\r\n";
  PtyOptions options;
  options.arguments = {"--print", "--csv", "CTRL.TXT"};
  options.environment = {{"LC_ALL", "C.UTF-8"}};
  options.files = {{"CTRL.TXT", sheet}};
  PtyRun terminal(options);
  EXPECT_EQ(terminal.wait_exit(), 0);
  EXPECT_EQ(terminal.output(), "a·]0;title·,b·c·\r\n");
  write("CTRL.TXT", sheet);
  EXPECT_EQ(run("--print --csv CTRL.TXT").out, "a\x1b]0;title\x07,b\tc\x7F\n");
}

TEST_F(Exchange, SeveralFilesGoToTheOutdirAndOneFailingLeavesTheOthers) {
  copy_examples();
  fs::create_directory(dir / "out");
  Outcome run_all = run("--convert-to csv --outdir out URIAGE.TXT NOPE.TXT WARIZAN.TXT YOSAN.TXT");
  EXPECT_EQ(run_all.exit_code, 1);
  EXPECT_EQ(run_all.err, "mta: NOPE.TXT: file not found\n");
  EXPECT_EQ(names_in(dir / "out"),
            (std::set<std::string>{"URIAGE.csv", "WARIZAN.csv", "YOSAN.csv"}));
  for (const std::string &name : example_worksheets()) {
    std::string stem = fs::path(name).stem().string();
    EXPECT_EQ(read("out/" + stem + ".csv"), run("--print --csv " + std::string(name)).out);
  }
  Outcome missing = run("--convert-to csv --outdir nowhere URIAGE.TXT");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "mta: nowhere: no such directory (--outdir)\n");
}

// STEM is the host name without its extension; an older output is replaced whole.
TEST_F(Exchange, TheOutputIsNamedAfterTheHostFile) {
  write("budget-2024.txt", "a,1\r\n");
  write("budget-2024.csv", "an older output that is longer than the new one\n");
  fs::create_directory(dir / "out");
  Outcome into_outdir = run("--convert-to csv --outdir out/ budget-2024.txt NOPE.TXT");
  EXPECT_EQ(into_outdir.err, "mta: NOPE.TXT: file not found\n");
  EXPECT_EQ(read("out/budget-2024.csv"), "a,1\n");
  Outcome converted = run("--convert-to=csv BUDGET~1.TXT");
  EXPECT_EQ(converted.exit_code, 0) << converted.err;
  EXPECT_EQ(read("budget-2024.csv"), "a,1\n");
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"budget-2024.txt", "budget-2024.csv", "out"}));
}

// A worksheet named .csv would be its own output; two FILEs of one stem would write one output.
TEST_F(Exchange, AnOutputThatWouldReplaceAnInputIsRefused) {
  // Names that differ only in case are two files on a case-sensitive file system. The output of
  // SHEET.csv is its stem plus .csv, which is the input itself.
  write("SHEET.CSV", "a,1\r\n");
  write("SHEET.csv", "x,2\r\n");
  fs::create_directories(dir / "b");
  write("b/OTHER.TXT", "b,2\r\n");
  write("OTHER.TXT", "o,3\r\n");
  Outcome self = run("--convert-to csv SHEET.csv");
  EXPECT_EQ(self.exit_code, 1);
  EXPECT_EQ(self.err, "mta: SHEET.csv: SHEET.csv would replace an input; give another --outdir\n");
  EXPECT_EQ(read("SHEET.csv"), "x,2\r\n");
  // Without --outdir both outputs go to the current directory, even for the file in b, so they
  // collide on OTHER.csv. The first FILE is converted and its output kept; the second is refused.
  Outcome same_stem = run("--convert-to csv OTHER.TXT b/OTHER.TXT");
  EXPECT_EQ(same_stem.exit_code, 1);
  EXPECT_EQ(same_stem.err,
            "mta: b/OTHER.TXT: OTHER.csv is the output of an earlier FILE of the same name\n");
  EXPECT_EQ(read("OTHER.csv"), "o,3\n");
}

TEST_F(Exchange, TheExamplesComeBackFromTheirCsv) {
  copy_examples();
  expect_round_trip({"URIAGE.TXT", "WARIZAN.TXT", "YOSAN.TXT"});
}

// The texts of random worksheets weighted to the edges of a CSV: besides the common ones, more
// wrapping and references, quotes and CRs inside, labels that other spreadsheets would read as
// formulas, apostrophes, control bytes, codes without a Unicode character, IBM codes, a label of
// 40 half-width katakana (three bytes each in UTF-8).
const std::vector<std::string> &csv_edge_texts() {
  const std::string kana_40(40, '\xB1');
  static const std::vector<std::string> texts = edge_texts({"+-2147483647-2",
                                                            "+A1+B1+C1",
                                                            "+H1",
                                                            "q\"",
                                                            "\"5",
                                                            "\"\"",
                                                            "a\rb",
                                                            "\rx",
                                                            "=1+1",
                                                            "=HYPERLINK(\"http://x\")",
                                                            "=====",
                                                            "-A1",
                                                            "--5",
                                                            "-.",
                                                            "'",
                                                            "''x",
                                                            "\tTab",
                                                            "'=2",
                                                            "\x1b]0;title\x07",
                                                            "a\x01b",
                                                            "\x80\xA0\xFD",
                                                            "\x85\x40",
                                                            "\xFA\x5B\x81\xE6",
                                                            "\x87\x54\xFA\x4A",
                                                            "\x81\xCA",
                                                            "\xF0\x40",
                                                            kana_40,
                                                            "=" + kana_40.substr(1)});
  return texts;
}

TEST_F(Exchange, RandomSheetsComeBackFromTheirCsv) {
  std::mt19937 rng(23);
  std::vector<std::string> names;
  for (int i = 0; i < RANDOM_SHEETS; ++i) {
    names.push_back("R" + std::to_string(i) + ".TXT");
    write(names.back(), random_worksheet(rng, csv_edge_texts()));
  }
  expect_round_trip(names);
}

// Each refusal names the row and column, exits with 1 and writes nothing.
TEST_F(Exchange, AnImportThatDoesNotFitWritesNothing) {
  std::string rows_151;
  for (int i = 0; i < 151; ++i) rows_151 += "1\r\n";
  struct Case {
    std::string csv, options, message;
  };
  const Case cases[] = {
      {"a,b,c,d,e,f,g,h\n", "", "row 1, field 8: text beyond column G"},
      {rows_151, "", "row 151, column A: text beyond row 150"},
      {"1\n2,あいうえおかきくけこさしすせそたちつてとな\n", "",
       "row 2, column B: 42 bytes as Shift-JIS, more than a cell's 40"},
      {"a,€\n", "", "row 1, column B: U+20AC (€) has no Shift-JIS form"},
      {"a,b\n\xC3\n", " --encoding utf-8",
       "row 2, column A: invalid UTF-8 (without --encoding, a CSV that is not valid UTF-8 is read "
       "as Shift-JIS)"},
      {"a,b\n\x85\x40\n", "",
       "row 2, column A: the bytes 85 40 are no Shift-JIS character (with --encoding utf-8, the "
       "CSV is read as UTF-8)"},
      {"a,\"x\ny\"\n", "", "row 1, column B: a line break, which a cell cannot hold"},
      {"1,+A1+B1+C1\n", "", "row 1, column B: an invalid formula, which mta refuses when typed"},
  };
  for (const Case &c : cases) {
    write("IN.csv", c.csv);
    Outcome imported = run("--import IN.csv NEW.TXT" + c.options);
    EXPECT_EQ(imported.exit_code, 1) << c.message;
    EXPECT_EQ(imported.err, "mta: IN.csv: " + c.message + "\n");
    EXPECT_EQ(names_in(dir), std::set<std::string>{"IN.csv"}) << c.message;
  }
}

// CSVs as other tools write them come in, read back by --print --csv: Excel's Shift-JIS CSV (CR
// LF, amounts with grouping commas in quotes, a row of empty fields), its "CSV UTF-8" with a byte
// order mark, a bank statement's amounts, a pandas CSV (an unnamed index column, LF), and the
// same Shift-JIS CSV from standard input.
TEST_F(Exchange, CsvsAsOtherToolsWriteThemAreImported) {
  const std::string excel = sjis::from_utf8("品名,単価,数量,金額\r\n抹茶,\"4,200\",2,\"8,400\"\r\n"
                                            "合計,,,\"8,400\"\r\n,,,,,,,,,,\r\n");
  const std::string excel_values = "品名,単価,数量,金額\n抹茶,4200,2,8400\n合計,,,8400\n";
  struct Case {
    const char *name;
    std::string csv, import, values;
  };
  const Case cases[] = {
      {"excel", excel, "--import IN.csv NEW.TXT", excel_values},
      {"csv utf-8", "\xEF\xBB\xBF品名,数量\r\nりんご,12\r\n", "--import IN.csv NEW.TXT",
       "品名,数量\nりんご,12\n"},
      {"bank", "日付,摘要,出金,入金,残高\n2024/01/05,振込,\"45,800\",,\"1,234,567\"\n",
       "--import IN.csv NEW.TXT", "日付,摘要,出金,入金,残高\n2024/01/05,振込,45800,,1234567\n"},
      {"pandas", ",品名,金額\n0,りんご,1200\n1,みかん,-800.5\n", "--import IN.csv NEW.TXT",
       ",品名,金額\n0,りんご,1200\n1,みかん,-800.5\n"},
      {"standard input", excel, "--import - NEW.TXT <IN.csv", excel_values},
      {"told", excel, "--import IN.csv NEW.TXT --encoding=CP932", excel_values},
  };
  std::string mta = std::string("'") + MTA_BINARY + "' ";
  for (const Case &c : cases) {
    write("IN.csv", c.csv);
    fs::remove(dir / "NEW.TXT");
    std::string command = "cd '" + dir.string() + "' && env -u MTA_DRIVES LC_ALL=C.UTF-8 " + mta +
                          c.import + " 2>err";
    EXPECT_EQ(std::system(command.c_str()), 0) << c.name << ": " << read("err");
    Outcome printed = run("--print --csv NEW.TXT");
    EXPECT_EQ(printed.out, c.values) << c.name << ": " << printed.err;
  }
}

// The read stops at the first field that cannot fit: a 100 MB line is refused at its first cell
// under a memory limit of 200 MB, as is one of 100 MB of fields.
TEST_F(Exchange, AHugeLineIsRefusedAtItsFirstFieldInLittleMemory) {
#ifdef MTA_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  struct Case {
    const char *pattern, *message;
  };
  const Case cases[] = {
      {"x", "row 1, column A: more than 121 bytes, more than a cell's 40 bytes as Shift-JIS"},
      {"\"", "row 1, column A: more than 121 bytes, more than a cell's 40 bytes as Shift-JIS"},
      {"1,", "row 1, field 8: text beyond column G"},
  };
  for (const Case &c : cases) {
    std::string make = "cd '" + dir.string() + "' && yes '" + c.pattern +
                       "' | tr -d '\\n' | head -c 100000000 >BIG.csv";
    ASSERT_EQ(std::system(make.c_str()), 0);
    ASSERT_EQ(fs::file_size(dir / "BIG.csv"), 100'000'000u);
    Outcome imported = run_mta("--import BIG.csv NEW.TXT", "cd '" + dir.string() +
                                                               "' && ulimit -v 200000 && env -u "
                                                               "MTA_DRIVES LC_ALL=C.UTF-8 ");
    EXPECT_EQ(imported.exit_code, 1) << c.pattern;
    EXPECT_EQ(imported.err, "mta: BIG.csv: " + std::string(c.message) + "\n");
    EXPECT_FALSE(fs::exists(dir / "NEW.TXT"));
  }
}

TEST_F(Exchange, AnExistingWorksheetIsReplacedOnlyWithForce) {
  write("IN.csv", "\xEF\xBB\xBF品名,+A2*2\r\n3\r\n");
  write("OLD.TXT", "old\r\n");
  Outcome refused = run("--import IN.csv OLD.TXT");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err, "mta: OLD.TXT: exists; --force replaces it\n");
  EXPECT_EQ(read("OLD.TXT"), "old\r\n");
  Outcome forced = run("--import IN.csv OLD.TXT --force");
  EXPECT_EQ(forced.exit_code, 0) << forced.err;
  EXPECT_EQ(read("OLD.TXT"),
            sjis::from_utf8("\"品名\",\"+A2*2\"\r\n3,\r\n※列幅 10 10 10 10 10 10 10\r\n"));
  Outcome not_a_name = run("--import IN.csv new-sheet.txt");
  EXPECT_EQ(not_a_name.exit_code, 1);
  EXPECT_EQ(not_a_name.err, "mta: new-sheet.txt: not an 8.3 name; a new worksheet needs a name "
                            "such as NEWSHEET.TXT\n");
  Outcome no_csv = run("--import NONE.csv NEW.TXT");
  EXPECT_EQ(no_csv.exit_code, 1);
  EXPECT_EQ(no_csv.err, "mta: NONE.csv: No such file or directory\n");
  fs::create_directory(dir / "folder.csv");
  Outcome folder = run("--import folder.csv NEW.TXT");
  EXPECT_EQ(folder.exit_code, 1);
  EXPECT_EQ(folder.err, "mta: folder.csv: Is a directory\n");
  EXPECT_FALSE(fs::exists(dir / "NEW.TXT"));
}

// UTF-8 text from another tool would load as mojibake: every mode that loads a worksheet refuses
// it and names --import (the program opens it as a CSV unless told to take it as a worksheet).
TEST_F(Exchange, AFileWithAByteOrderMarkIsRefusedInEveryMode) {
  write("UTF8.TXT", "\xEF\xBB\xBF品名,1\r\n");
  const std::string refusal =
      "mta: UTF8.TXT: UTF-8 text (byte order mark), not Shift-JIS: mta --import UTF8.TXT "
      "WORKSHEET\n";
  struct Case {
    const char *arguments;
    int exit_code;
  };
  const Case cases[] = {
      {"--open-as worksheet UTF8.TXT", 2},
      {"--print UTF8.TXT", 1},
      {"--print --csv UTF8.TXT", 1},
      {"--convert-to csv UTF8.TXT", 1},
  };
  for (const Case &c : cases) {
    Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.exit_code, c.exit_code) << c.arguments;
    EXPECT_EQ(outcome.out, "") << c.arguments;
    EXPECT_EQ(outcome.err, refusal) << c.arguments;
    EXPECT_EQ(names_in(dir), std::set<std::string>{"UTF8.TXT"}) << c.arguments;
  }
}

TEST_F(Exchange, AStandardOutputThatCannotBeWrittenFails) {
  copy_examples();
  for (const char *arguments : {"--help", "--version", "--print URIAGE.TXT",
                                "--print --csv URIAGE.TXT", "--print --sjis URIAGE.TXT"}) {
    // Writes to /dev/full fail with "No space left on device". With buffered output that error may
    // appear only at the final flush, so the exit code is right only if the program checks that as
    // well.
    Outcome outcome = run(std::string(arguments) + " >/dev/full");
    EXPECT_EQ(outcome.exit_code, 1) << arguments;
    EXPECT_EQ(outcome.err, "mta: write error: No space left on device\n") << arguments;
  }
}

// Standard error on a pseudo-terminal: what the program wrote there, and its exit code.
Outcome run_with_terminal_error(const std::vector<std::string> &arguments, const fs::path &cwd) {
  int master = -1;
  // forkpty gives the child the terminal as all three standard streams; 0 and 1 are then sent to
  // /dev/null, so what arrives at master was written to standard error.
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    // _exit ends the child without running the exit handlers or flushing the buffers it inherited
    // from the test process.
    if (chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char *> argv{const_cast<char *>(MTA_BINARY)};
    for (const std::string &a : arguments) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(MTA_BINARY, argv.data());
    _exit(127);
  }
  Outcome outcome;
  char buffer[4096];
  // The output is read before waitpid, since a child that filled the terminal's buffer would block
  // while the parent waited for it. On Linux the read fails once the child's side is closed, which
  // ends the loop.
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
    outcome.err.append(buffer, static_cast<size_t>(n));
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  // A child ended by a signal has no exit code; -1 keeps it apart from the real ones.
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST_F(Exchange, ProgressIsShownOnATerminalAndClearedAtTheEnd) {
  copy_examples();
  Outcome outcome =
      run_with_terminal_error({"--convert-to", "csv", "URIAGE.TXT", "NOPE.TXT", "YOSAN.TXT"}, dir);
  EXPECT_EQ(outcome.exit_code, 1);
  const std::string clear = "\r\x1b[K";
  EXPECT_EQ(outcome.err, "\rmta: 1 of 3 files converted" + clear +
                             "mta: NOPE.TXT: file not found\r\n"
                             "\rmta: 2 of 3 files converted" +
                             clear + "\rmta: 3 of 3 files converted" + clear);
  Outcome one_file = run_with_terminal_error({"--convert-to", "csv", "URIAGE.TXT"}, dir);
  EXPECT_EQ(one_file.exit_code, 0);
  EXPECT_EQ(one_file.err, "");
}

} // namespace
