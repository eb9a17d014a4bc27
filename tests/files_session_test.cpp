// Start-up with a worksheet named on the command line, and the way back to the start-up drive
// and directory at the exit; the whole program, headless.
#include "files/worksheet.h"
#include "tests/files_fixture.h"

namespace {

// What a load of these bytes must give: A1 品名 without its quotes, B1 12, C1 the formula +B1*2, and
// widths from the ※列幅 line. The 8 for column A differs from the 10 of a sheet just started, so a
// width of 8 shows that the line was taken.
const std::string KEEP = "\"品名\",12,+B1*2"_sj + "\r\n" + "※列幅 8 10 10 10 10 10 10"_sj + "\r\n";

class SessionTest : public FilesTest {
protected:
  // Must run before start() or run(), which set up the drives. The start directory lies inside a,
  // so A: is the current drive and an argument without a drive letter is looked up there.
  void map_two_drives() {
    s.host.env["MTA_DRIVES"] = "A=" + (s.root() / "a").string() + ";B=" + (s.root() / "b").string();
    s.host.start_directory = (s.root() / "a").string();
  }
};

TEST_F(SessionTest, AFileOnTheCommandLineIsLoaded) {
  s.write_file("KEEP.TXT", KEEP);
  EXPECT_EQ(s.run("", "KEEP.TXT"), -1);
  EXPECT_EQ(cell_text(1, 1), "品名"_sj);
  EXPECT_EQ(cell_text(3, 1), "+B1*2");
  EXPECT_EQ(column_width(1), 8);
  EXPECT_EQ(app.current_file_name.str(), "KEEP.TXT");
  EXPECT_EQ(rtrim(s.message_line()), "  A1＞品名");
}

// The path comes out in upper case with backslashes however it was typed. B:KEEP.TXT has no
// directory and means the current one of B:, which is expected to be the root although the two
// cases before it entered B:\DATA\; start() forgets those directories first.
TEST_F(SessionTest, ADriveAndDirectoryOnTheCommandLineBecomeCurrent) {
  struct Case {
    const char *argument, *path;
  } cases[] = {
      {"B:\\DATA\\KEEP.TXT", "B:\\DATA\\"},
      {"b:/data/keep.txt", "B:\\DATA\\"},
      {"B:KEEP.TXT", "B:\\"},
      {"DATA\\KEEP.TXT", "A:\\DATA\\"},
      {"\\DATA/KEEP.TXT", "A:\\DATA\\"},
  };
  s.write_file("a/DATA/KEEP.TXT", KEEP);
  s.write_file("b/DATA/KEEP.TXT", KEEP);
  s.write_file("b/KEEP.TXT", KEEP);
  map_two_drives();
  for (auto &c : cases) {
    start(c.argument);
    EXPECT_EQ(app.current_path.str(), c.path) << c.argument;
    EXPECT_EQ(cell_text(1, 1), "品名"_sj) << c.argument;
    EXPECT_EQ(app.current_file_name.str(), std::string(split_path(c.argument).name));
  }
}

// The missing name still becomes the current file name, so the save prompt already holds it and a
// lone Enter is enough. The key is queued before the call because the prompt reads it inside
// save_worksheet.
TEST_F(SessionTest, AMissingFileIsNamedAndOfferedByTheNextSave) {
  start("NEW.TXT");
  EXPECT_EQ(message_line(), "  NEW.TXTが見当たりません");
  EXPECT_EQ(app.current_file_name.str(), "NEW.TXT");
  set_cell_text(1, 1, "x");
  s.keys.type("<Enter>");
  save_worksheet(false);
  EXPECT_EQ(s.read_file("NEW.TXT"), "x\r\n" + "※列幅 10 10 10 10 10 10 10"_sj + "\r\n");
}

// The grid shows under the error text of a file that cannot be read or a name that the file
// layer refuses, as it shows after a load or a missing file.
TEST_F(SessionTest, TheSheetIsDrawnWhateverTheStartUpLoadGives) {
  struct Case {
    const char *what, *argument;
    int fail_open;
    const char *error, *message;
  } cases[] = {
      {"loaded", "KEEP.TXT", 0, "", "  A1＞品名"},
      {"missing", "NONE.TXT", 0, "", "  A1＞"},
      {"unreadable", "KEEP.TXT", EACCES, "ファイルのオープンに異常が有ります。", "  A1＞"},
      {"refused name", "a+b.txt", 0, "ファイル名が誤りです。", "  A1＞"},
  };
  for (auto &c : cases) {
    // Each case runs the whole program in a Scenario of its own, so a fail_open set for one cannot
    // reach the next.
    Scenario run;
    run.write_file("KEEP.TXT", KEEP);
    run.write_file("a+b.txt", KEEP);
    run.host.fail_open = c.fail_open;
    EXPECT_EQ(run.run("", c.argument), -1) << c.what;
    EXPECT_EQ(error_text.str(), sjis::from_utf8(c.error)) << c.what;
    std::string header = run.line(1);
    EXPECT_NE(header.find("B"), std::string::npos) << c.what << "\n" << run.screen();
    EXPECT_NE(header.find("G"), std::string::npos) << c.what;
    EXPECT_EQ(run.line(2).substr(0, 3), "  1") << c.what;
    EXPECT_EQ(run.line(23).substr(0, 3), " 22") << c.what;
    EXPECT_EQ(rtrim(run.message_line()), c.message) << c.what;
  }
}

TEST_F(SessionTest, ADirectoryThatCannotBeEnteredIsIgnored) {
  s.write_file("KEEP.TXT", KEEP);
  start("NODIR\\KEEP.TXT");
  EXPECT_EQ(app.current_path.str(), "A:\\");
  EXPECT_EQ(cell_text(1, 1), "品名"_sj); // found in the directory that is current
  start("KEEP.TXT extra words");
  EXPECT_EQ(app.current_file_name.str(), "KEEP.TXT");
}

TEST_F(SessionTest, TheExitReturnsToTheStartUpDriveAndDirectory) {
  s.write_file("a/HOME/x", "");
  s.write_file("b/DATA/KEEP.TXT", KEEP);
  map_two_drives();
  // Replaces the start directory that map_two_drives has just set, so it has to come after it.
  // Writing a/HOME/x above is what creates the directory.
  s.host.start_directory = (s.root() / "a" / "HOME").string();
  EXPECT_EQ(s.run("<Esc>QQ", "B:\\DATA\\KEEP.TXT"), 0);
  EXPECT_EQ(current_drive(), 'A');
  EXPECT_EQ(current_directory(), "\\HOME\\");
  EXPECT_EQ(app.current_path.str(), "A:\\HOME\\");
  EXPECT_EQ(current_directory('B'), "\\DATA\\");
}

} // namespace
