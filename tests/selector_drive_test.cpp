// The drive change dialog of the file selector over three drives: A: and B: answer, C: is mapped
// to a directory that does not exist and is not ready.
#include "tests/selector_fixture.h"

#include <vector>

namespace {

// A console that also keeps every write to the message line, for texts that are shown and then
// replaced before the next key is read.
class RecordingConsole : public VirtualConsole {
public:
  // One call of write_cells on the message line, with its cells turned back into Shift-JIS bytes.
  struct Write {
    int position;
    std::string bytes;
    bool highlighted;
  };
  std::vector<Write> message_writes;

  using VirtualConsole::VirtualConsole;
  void write_cells(int line, int position, const ScreenCell *cells, int count) override {
    VirtualConsole::write_cells(line, position, cells, count);
    if (line != lines() - 1) return;
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      uint16_t half = cells[i].flags & CELL_HALF_MASK;
      // A double-byte character is taken from its left half, high byte first, so its right half
      // must be skipped or the character would yield an extra byte.
      if (half == CELL_RIGHT_HALF) continue;
      if (half == CELL_LEFT_HALF) bytes += static_cast<char>(cells[i].code >> 8);
      bytes += static_cast<char>(cells[i].code & 0xFF);
    }
    // The first cell's highlight stands for the whole write.
    message_writes.push_back({position, bytes, (cells[0].flags & ATTR_HIGHLIGHT) != 0});
  }
};

class DriveChangeTest : public SelectorTest {
protected:
  // The drive map must be in the environment before start() begins the session. B: is a directory
  // inside the root of A:, so A: lists it ahead of ONA.TXT.
  void SetUp() override {
    make_directory("b/INB");
    s.host.env["MTA_DRIVES"] = "A=" + s.root().string() + ";B=" + (s.root() / "b").string() +
                               ";C=" + (s.root() / "missing").string();
    s.write_file("ONA.TXT", "on a");
    start();
  }
  // The label and blanks take 22 cells and the bracket is at 23, which puts the letters A, B and C
  // at positions 24, 25 and 26.
  const std::string DIALOG = "  ドライブ変更　　    [ABC]";
};

TEST_F(DriveChangeTest, DialogOffersTheProbedDrivesWithTheCursorOnTheCurrentOne) {
  EXPECT_EQ(drive_letters, "ABC");
  EXPECT_FALSE(select("L"));
  EXPECT_EQ(message_line(), DIALOG);
  EXPECT_EQ(s.bytes(24).substr(0, 22), sj("  ドライブ変更　　    "));
  EXPECT_TRUE(s.console.cursor_visible());
  EXPECT_EQ(s.console.cursor_line(), 24);
  EXPECT_EQ(s.console.cursor_position(), 24);
}

TEST_F(DriveChangeTest, ArrowsSelectAtOnceAndEnterShowsTheNewDrive) {
  EXPECT_FALSE(select("L<Right>"));
  EXPECT_EQ(current_drive(), 'B');
  // The arrow has changed the drive but the script ended before Enter, so the path is still the
  // bare drive without its directory.
  EXPECT_EQ(app.current_path, "B:");
  EXPECT_EQ(s.console.cursor_position(), 25);

  EXPECT_FALSE(select("L<Enter>"));
  EXPECT_EQ(app.current_path, "B:\\");
  EXPECT_FALSE(s.console.cursor_visible());
  EXPECT_EQ(row(1).substr(0, 7), " B:\\*.*");
  EXPECT_EQ(row(2).substr(0, 18), " INB         <DIR>");
  EXPECT_EQ(message_line(), "  呼出し   [↑↓]選択  [F]検索  [L]ﾄﾞﾗｲﾌﾞ");

  // From B: the first Left reaches A: and the second has no effect, so the choice does not wrap
  // round to C:.
  EXPECT_FALSE(select("L<Left><Left><Enter>"));
  EXPECT_EQ(app.current_path, "A:\\");
  EXPECT_EQ(row(3).substr(0, 13), " ONA     .TXT");
}

TEST_F(DriveChangeTest, LetterKeyChoosesTheDriveAndFinishes) {
  // A lower-case letter is accepted, and no Enter is needed.
  EXPECT_FALSE(select("Lb"));
  EXPECT_EQ(app.current_path, "B:\\");
  EXPECT_EQ(row(2).substr(0, 18), " INB         <DIR>");
}

TEST_F(DriveChangeTest, DriveTheSystemDoesNotHaveKeepsTheDialogOnTheCurrentOne) {
  EXPECT_FALSE(select("LZ"));
  EXPECT_EQ(current_drive(), 'A');
  EXPECT_EQ(message_line(), DIALOG);
  EXPECT_EQ(s.console.cursor_position(), 24);
  EXPECT_FALSE(select("LZ<Enter>"));
  EXPECT_EQ(app.current_path, "A:\\");
}

TEST_F(DriveChangeTest, DriveThatIsNotReadyIsReportedAndCannotBeLeftOn) {
  RecordingConsole recorder(25);
  // Screen output goes to the recorder from here on while keys still come from the scenario, so
  // the checks below read the recorder and not s.console.
  screen_init(recorder);
  EXPECT_FALSE(select("LC"));
  bool reported = false;
  // The report overwrites the bracketed letters from position 23 and is itself replaced by the
  // dialog, so it can only be found among the recorded writes.
  for (const auto &w : recorder.message_writes)
    reported = reported ||
               (w.position == 23 && w.highlighted && w.bytes == sj("準備ができていません       "));
  EXPECT_TRUE(reported);
  EXPECT_EQ(rtrim(recorder.text(24)), DIALOG);
  EXPECT_EQ(app.current_path, "C:");
  EXPECT_TRUE(recorder.cursor_visible());
  EXPECT_EQ(recorder.cursor_position(), 26);

  // Right has no effect on the last drive, and neither Enter nor Esc leaves the dialog while C: is
  // chosen. Left moves to B:, where Enter is accepted.
  EXPECT_FALSE(select("L<Right><Right><Enter><Esc><Left><Enter>"));
  EXPECT_EQ(app.current_path, "B:\\");
  EXPECT_EQ(rtrim(recorder.text(2)).substr(0, 18), " INB         <DIR>");
}

// A resize while the dialog waits redraws the selector as it stands: the title keeps the
// directory that the list shows until the dialog ends, and the dialog stays on its letter.
TEST_F(DriveChangeTest, ResizeDuringTheDialogKeepsTheTitleUntilItEnds) {
  s.keys.on_resize = [](int lines, void *console) {
    static_cast<VirtualConsole *>(console)->resize(lines);
  };
  s.keys.resize_context = &s.console;
  EXPECT_FALSE(select("L<Right><Resize:30>"));
  EXPECT_EQ(row(1).substr(0, 8), " A:\\*.* ");
  EXPECT_EQ(row(3).substr(0, 13), " ONA     .TXT");
  EXPECT_EQ(message_line(), DIALOG);
  EXPECT_EQ(s.console.cursor_line(), 29);
  EXPECT_EQ(s.console.cursor_position(), 25);

  start();
  EXPECT_FALSE(select("L<Right><Resize:25><Enter>"));
  EXPECT_EQ(row(1).substr(0, 8), " B:\\*.* ");
  EXPECT_EQ(row(2).substr(0, 18), " INB         <DIR>");
}

} // namespace
