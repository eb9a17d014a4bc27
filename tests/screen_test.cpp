// The screen output layer: cells and attributes of writes, clearing, the message line, the busy
// mark, and the standard-output stream.
#include "tests/support/console_fixture.h"
#include "tests/support/scenario.h"

// Drives the screen layer through its global functions and reads back the cells, attributes and
// fault count that reached the console. The cursor and the output stream are state shared between
// calls, so a test sets the place with locate before it writes. Lines and positions count from 1,
// while substr offsets count from 0. The last test needs no fixture: it runs a scenario per case
// to see what start-up makes of MDELAY.
class Screen : public ConsoleFixture {};

TEST_F(Screen, DoubleByteCharactersTakeTwoCellsAndALoneLeadByteOne) {
  locate(3, 5);
  // One byte, one double-byte character and a lone lead byte take 1 + 2 + 1 cells, so output moves
  // from position 5 to 9.
  put_highlighted("a日"_sj + "\x88");
  EXPECT_EQ(output_position(), 5 + 4);
  EXPECT_EQ(console.cell(3, 5).code, 'a');
  EXPECT_EQ(console.cell(3, 6).code, 0x93FA);
  // Both halves of a character carry flags on top of the highlight: 1 marks the left half, 3 the
  // right. The lone byte in cell 8 has neither.
  EXPECT_EQ(console.cell(3, 6).flags, ATTR_HIGHLIGHT + 1);
  EXPECT_EQ(console.cell(3, 7).flags, ATTR_HIGHLIGHT + 3);
  EXPECT_EQ(console.cell(3, 8).code, 0x88);
  EXPECT_EQ(console.cell(3, 8).flags, ATTR_HIGHLIGHT);
}

TEST_F(Screen, MessageOfAnEmptyTextLeavesTheLineBlankAndHighlighted) {
  message("something");
  message("");
  EXPECT_EQ(rtrimmed(24), "");
  EXPECT_EQ(console.attributes(24), std::string(80, '#'));
}

TEST_F(Screen, ClearToEndOfLineAtPosition81ChangesNothing) {
  locate(5, 1);
  put_text(std::string(80, 'x'));
  // Position 81 is one past the last cell, so no cells are left to clear.
  locate(5, 81);
  clear_to_eol(Attr::Highlight);
  EXPECT_EQ(console.text(5), std::string(80, 'x'));
  EXPECT_EQ(console.faults(), 0);
}

TEST_F(Screen, BusyMarkChangesOnlyPositions75To80) {
  message("  A1＞"_sj);
  locate(24, 1);
  put_text(std::string(74, 'z'));
  show_busy();
  EXPECT_EQ(console.text(24), std::string(74, 'z') + "処理中");
  EXPECT_EQ(console.attributes(24), std::string(74, '.') + std::string(6, '#'));
}

TEST_F(Screen, TextFillHighlightedIsNormalTextOnAHighlightedLine) {
  locate(24, 7);
  put_text_fill_highlighted("無効!!"_sj);
  // The text covers positions 7 to 12 in normal attributes; the fill highlights the other 68, from
  // 13 to 80.
  EXPECT_EQ(console.attributes(24).substr(6), std::string(6, '.') + std::string(68, '#'));
}

TEST_F(Screen, StandardOutputStreamsFromTheTopLeftOfAClearedScreen) {
  locate(10, 10);
  put_text("old");
  clear_screen();
  write_line_end();
  write_stdout("two");
  write_line_end();
  write_stdout("three");
  EXPECT_EQ(rtrimmed(1), "");
  EXPECT_EQ(rtrimmed(2), "two");
  EXPECT_EQ(rtrimmed(3), "three");
  EXPECT_EQ(rtrimmed(10), "");
}

TEST_F(Screen, ScrollWindowMovesLinesTwoToLMinusTwo) {
  for (int line = 1; line <= 24; ++line) {
    locate(line, 1);
    put_text(std::to_string(line));
  }
  scroll_window(0);
  EXPECT_EQ(rtrimmed(1), "1");
  EXPECT_EQ(rtrimmed(2), "3");
  EXPECT_EQ(rtrimmed(23), "");
  EXPECT_EQ(rtrimmed(24), "24");
  scroll_window(1);
  EXPECT_EQ(rtrimmed(2), "");
  EXPECT_EQ(rtrimmed(3), "3");
}

TEST_F(Screen, WritesNeverLeaveTheLine) {
  locate(2, 75);
  put_text("0123456789");
  EXPECT_EQ(console.faults(), 0);
  // Only positions 75 to 80 are left, so "012345" is written and "6789" is dropped.
  EXPECT_EQ(console.text(2).substr(74), "012345");
}

// MDELAY as start-up reads it: the length of the longest pause, which a calibration too large for
// the arithmetic (or for a long at all) must not turn negative or overflow.
TEST(PauseCalibration, MdelayScalesThePauseUpToALimit) {
  using std::chrono::microseconds;
  // The pause is 200,000 microseconds times MDELAY / 532, rounded down: 100 gives 37,593. Negative
  // or malformed text gives the same pause as 532, and the limit is a million times that pause.
  struct Case {
    const char *mdelay;
    microseconds message_pause;
  } cases[] = {
      {"532", microseconds(200'000)},
      {"1064", microseconds(400'000)},
      {"100", microseconds(37'593)},
      {"0", microseconds(0)},
      {"-5", microseconds(200'000)},
      {"12x", microseconds(200'000)},
      {"99999999999999999", std::chrono::seconds(200'000)},
      {"99999999999999999999999999", std::chrono::seconds(200'000)},
  };
  for (const auto &c : cases) {
    Scenario s;
    s.host.env["MDELAY"] = c.mdelay;
    s.run("");
    EXPECT_EQ(pause_microseconds(MESSAGE_PAUSE), c.message_pause.count()) << c.mdelay;
  }
}
