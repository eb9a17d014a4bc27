// End-to-end: worksheet files in the real build/mta in tmux: a worksheet named on the command
// line, saved from the file menu and on quitting; a name that does not exist yet; loading
// through the file selector and writing the framed report; the backups an interrupted save left,
// named in full before the screen starts.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "core/sjis.h"
#include "tests/support/pty_run.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/tmux.h"

namespace {

namespace fs = std::filesystem;

// The file's modification time set to a local date and time.
void set_local_time(const fs::path &path, int year, int month, int day, int hour, int minute,
                    int second) {
  std::tm tm{};
  tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day;
  tm.tm_hour = hour, tm.tm_min = minute, tm.tm_sec = second, tm.tm_isdst = -1;
  struct timeval times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  utimes(path.c_str(), times);
}

const std::string WIDTH_LINE = "※列幅 10 10 10 10 10 10 10\r\n"_sj;

const std::string KEEP = "品名,数量,金額\r\n"
                         "りんご,21,+B2*2\r\n"
                         "みかん,5,+B3*2\r\n"
                         "合計,@SUM(B2..B3),@SUM(C2..C3)\r\n"_sj +
                         WIDTH_LINE;

} // namespace

TEST(EndToEndFiles, WorksheetOnTheCommandLineIsShownSavedAndSavedOnQuitting) {
  REQUIRE_TMUX();
  TmuxOptions options;
  options.arguments = "KEEP.TXT";
  options.files["KEEP.TXT"] = KEEP;
  TmuxSession mta(options);
  ASSERT_TRUE(mta.wait_for("  A1＞品名", 24)) << mta.dump();
  EXPECT_TRUE(mta.line(3).starts_with("  2りんご    │        21│        42│")) << mta.dump();
  EXPECT_TRUE(mta.line(4).starts_with("  3みかん    │         5│        10│")) << mta.dump();
  EXPECT_TRUE(mta.line(5).starts_with("  4合計      │        26│        52│")) << mta.dump();

  type_slowly(mta, {"Down", "Down", "Right", "Enter", "BSpace", "9", "Enter"});
  ASSERT_TRUE(mta.wait_for(" B3＞9", 24)) << mta.dump();
  EXPECT_TRUE(mta.line(5).starts_with("  4合計      │        30│        60│")) << mta.dump();
  type_slowly(mta, {"Escape", "f", "s"});
  ASSERT_TRUE(mta.wait_for("  保存ﾌｧｲﾙ?＞KEEP.TXT", 24)) << mta.dump();
  type_slowly(mta, {"Enter"});
  ASSERT_TRUE(mta.wait_for("  上書いいですか?   [Y]更新  [R]改名  [N]中止", 24)) << mta.dump();
  type_slowly(mta, {"y"});
  ASSERT_TRUE(mta.wait_for(" B3＞9", 24)) << mta.dump();
  std::string saved = "品名,数量,金額\r\n"
                      "りんご,21,+B2*2\r\n"
                      "みかん,9,+B3*2\r\n"
                      "合計,@SUM(B2..B3),@SUM(C2..C3)\r\n"_sj +
                      WIDTH_LINE;
  EXPECT_EQ(read_file(mta.directory() / "KEEP.TXT"), saved);

  // Esc Q W saves under the name it was started with, asking before it replaces the file.
  type_slowly(mta, {"Up", "Up", "Enter", "BSpace", "BSpace"});
  mta.send_text("個数");
  type_slowly(mta, {"Enter"});
  ASSERT_TRUE(mta.wait_for(" B1＞個数", 24)) << mta.dump();
  type_slowly(mta, {"Escape", "q", "w"});
  ASSERT_TRUE(mta.wait_for("  上書いいですか?", 24)) << mta.dump();
  type_slowly(mta, {"y"});
  auto code = mta.wait_for_exit();
  ASSERT_TRUE(code) << mta.dump();
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(mta.line(1), "Mirovant Tabulating Assistant v2.23");
  saved.replace(saved.find("数量"_sj), 4, "個数"_sj);
  EXPECT_EQ(read_file(mta.directory() / "KEEP.TXT"), saved);
}

TEST(EndToEndFiles, NameThatDoesNotExistIsReportedAndOfferedOnSaving) {
  REQUIRE_TMUX();
  TmuxOptions options;
  options.arguments = "NEW.TXT";
  options.environment["MDELAY"] = "5320"; // 10 ms a unit: the message stands for 30 seconds
  TmuxSession mta(options);
  ASSERT_TRUE(mta.wait_for("  NEW.TXTが見当たりません", 24)) << mta.dump();
  type_slowly(mta, {"Right"}); // ends the message, and moves nothing
  ASSERT_TRUE(mta.wait_for("  A1＞", 24)) << mta.dump();
  EXPECT_TRUE(mta.line(2).starts_with("  1          ▌")) << mta.dump();
  type_slowly(mta, {"Escape", "f", "s"});
  ASSERT_TRUE(mta.wait_for("  保存ﾌｧｲﾙ?＞NEW.TXT", 24)) << mta.dump();
  type_slowly(mta, {"Enter"});
  ASSERT_TRUE(mta.wait_for("  A1＞", 24)) << mta.dump();
  EXPECT_TRUE(mta.wait_until([&] { return fs::exists(mta.directory() / "NEW.TXT"); }));
  EXPECT_EQ(read_file(mta.directory() / "NEW.TXT"), WIDTH_LINE); // a sheet that never held text
}

TEST(EndToEndFiles, SelectorListsTheDriveLoadsAWorksheetAndTheFramedReportIsWritten) {
  REQUIRE_TMUX();
  // Drive A: is a directory of the test's own; the program's current directory is not on it,
  // so it starts in A:\.
  TemporaryDirectory temporary("mta-e2e-drive");
  fs::path disk = temporary.path;
  fs::create_directory(disk / "SUB");
  write_file(disk / "AAA.TXT", "==== 売上表 ====\r\nabc\r\n"_sj);
  write_file(disk / "LOAD.TXT", "12,ABC\r\n+A1*2,商品\r\n※列幅 4 6 10 10 10 10 10\r\n"_sj);
  write_file(disk / "PROG.EXE", "MZ");
  for (const char *name : {"AAA.TXT", "LOAD.TXT", "SUB"})
    set_local_time(disk / name, 2024, 3, 5, 7, 8, 10);
  TmuxOptions options;
  options.environment["MTA_DRIVES"] = "A=" + disk.string();
  TmuxSession mta(options);
  ASSERT_TRUE(mta.wait_for("  A1＞", 24)) << mta.dump();

  type_slowly(mta, {"Escape", "f", "r"});
  ASSERT_TRUE(mta.wait_for("  呼出し   [↑↓]選択  [F]検索  [L]ﾄﾞﾗｲﾌﾞ", 24)) << mta.dump();
  EXPECT_EQ(mta.line(1), " A:\\*.*" + std::string(63, ' ') + "数:3");
  EXPECT_EQ(mta.line(2), " AAA     .TXT  売上表====abc" + std::string(19, ' ') +
                             "     23  24-03-05  7:08:10 ----");
  EXPECT_EQ(mta.line(3),
            " LOAD    .TXT  12ABC+A1*2商品※ 列幅461010101010     47  24-03-05  7:08:10 ----");
  EXPECT_EQ(mta.line(4), " SUB         <DIR> - - - - - - - - - - - - - - - - - -  24-03-05 "
                         " 7:08:10 ----");
  EXPECT_EQ(mta.line(5), ""); // PROG.EXE is left out
  EXPECT_EQ(mta.line_with_attributes(2).find("\x1b[7mAAA"), 1u) << mta.line_with_attributes(2);

  type_slowly(mta, {"Down"});
  ASSERT_TRUE(mta.wait_until([&] {
    return mta.line_with_attributes(3).find("\x1b[7mLOAD") != std::string::npos;
  })) << mta.line_with_attributes(3);
  EXPECT_EQ(mta.line_with_attributes(2).find("\x1b[7m"), std::string::npos);
  type_slowly(mta, {"Enter"});
  ASSERT_TRUE(mta.wait_for("  A1＞12", 24)) << mta.dump();
  EXPECT_TRUE(mta.line(1).starts_with("  ┼ A  │  B   │")) << mta.dump();
  EXPECT_TRUE(mta.line(3).starts_with("  2  24│商品  │")) << mta.dump();

  // The file menu opens on [R] after the selector, and on [T] after the report.
  type_slowly(mta, {"Escape", "f"});
  ASSERT_TRUE(mta.wait_for("  ﾌｧｲﾙ   [R]呼出し  [S]保存  [T]結果出力", 24)) << mta.dump();
  EXPECT_EQ(mta.cursor_column(), 11);
  type_slowly(mta, {"t"});
  ASSERT_TRUE(mta.wait_for("  テキスト出力  [K]罫線で囲む  [N]囲まない", 24)) << mta.dump();
  type_slowly(mta, {"k"});
  ASSERT_TRUE(mta.wait_for("  出力ﾌｧｲﾙ?＞", 24)) << mta.dump();
  mta.send_text("REPORT.TXT");
  type_slowly(mta, {"Enter"});
  ASSERT_TRUE(mta.wait_for("  A1＞12", 24)) << mta.dump();
  EXPECT_EQ(read_file(disk / "REPORT.TXT"),
            "\x86\xBF\x86\xC3\x86\xC3\x86\xD5\x86\xC3\x86\xC3\x86\xC3\x86\xC0\r\n"
            "\x86\xC4  12\x86\xE4"
            "ABC   \x86\xC4\r\n"
            "\x86\xD3\x86\xE3\x86\xE3\x86\xE9\x86\xE3\x86\xE3\x86\xE3\x86\xD7\r\n"
            "\x86\xC4  24\x86\xE4" +
                "商品"_sj +
                "  \x86\xC4\r\n"
                "\x86\xC1\x86\xC3\x86\xC3\x86\xD1\x86\xC3\x86\xC3\x86\xC3\x86\xC2\r\n");
  type_slowly(mta, {"Escape", "f"});
  ASSERT_TRUE(mta.wait_for("  ﾌｧｲﾙ   [R]呼出し", 24)) << mta.dump();
  EXPECT_EQ(mta.cursor_column(), 31);
}

// A host path as shell completion writes it, below a directory whose name is no 8.3 name: the
// file is loaded from there and saved back to it, not as a new file in the current directory.
TEST(EndToEndFiles, HostPathOnTheCommandLineIsLoadedAndSavedBackToTheSameFile) {
  REQUIRE_TMUX();
  TemporaryDirectory elsewhere("mta-e2e-drive");
  fs::create_directory(elsewhere.path / "Documents Long");
  fs::path file = elsewhere.path / "Documents Long" / "uriage-2024.txt";
  write_file(file, KEEP);
  TmuxOptions options;
  options.arguments = "'" + file.string() + "'";
  TmuxSession mta(options);
  ASSERT_TRUE(mta.wait_for("  A1＞品名", 24)) << mta.dump();
  type_slowly(mta, {"Enter", "BSpace", "BSpace", "x", "Enter", "Escape", "q", "w"});
  ASSERT_TRUE(mta.wait_for("上書いいですか?", 24)) << mta.dump();
  type_slowly(mta, {"y"});
  auto code = mta.wait_for_exit();
  ASSERT_TRUE(code) << mta.dump();
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(read_file(file).substr(0, 4), "x,\x90\x94"); // x, then 数量 in Shift-JIS
  for (const auto &entry : fs::directory_iterator(mta.directory()))
    EXPECT_EQ(entry.path().extension().string().find("TXT"), std::string::npos) << entry.path();
}

// Backups that interrupted saves left are named on standard error, each by its whole path,
// before the screen covers it (the message line has room for their ends only).
TEST(EndToEndFiles, EveryLeftoverBackupIsNamedInFullOnStandardError) {
  TemporaryDirectory state("mta-e2e-state");
  fs::path dir = state.path / "a-state-directory-deep-enough-that-no-path-fits-a-line" / "mta";
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
  const std::string backups[] = {(dir / "KEEP.CSV.AbCdEfGhIjKlMnOp.old").string(),
                                 (dir / "YOSAN.TXT.QrStUvWxYz012345.old").string()};
  for (const std::string &backup : backups) write_file(backup, "old bytes");
  PtyOptions options;
  options.environment = {{"LC_ALL", "C.UTF-8"}, {"XDG_STATE_HOME", dir.parent_path().string()}};
  PtyRun mta(options);
  ASSERT_TRUE(mta.wait_for("ﾍﾙﾌﾟ"));
  for (const std::string &backup : backups)
    EXPECT_NE(
        mta.standard_error().find("an interrupted save left the old contents in " + backup + "\n"),
        std::string::npos)
        << mta.standard_error();
}
