// The text report: its lines built from the sheet (byte for byte), and the [T] command with its
// prompts, the overwrite question and the file it writes.
#include "tests/selector_fixture.h"

#include "files/report.h"
#include "files/sheet_writer.h"

namespace {

// The ruled-line codes of row 86h.
const std::string TOP_L = "\x86\xBF", TOP_H = "\x86\xC3", TOP_J = "\x86\xD5", TOP_R = "\x86\xC0";
const std::string MID_L = "\x86\xD3", MID_H = "\x86\xE3", MID_J = "\x86\xE9", MID_R = "\x86\xD7";
// The bottom rule uses the same horizontal code as the top one; only the rules between rows have
// another. Each code is one double-byte character, two columns wide.
const std::string BOT_L = "\x86\xC1", BOT_H = "\x86\xC3", BOT_J = "\x86\xD1", BOT_R = "\x86\xC2";
const std::string EDGE = "\x86\xC4", INNER = "\x86\xE4";

std::string times(const std::string &piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

class ReportTest : public SelectorTest {
protected:
  void SetUp() override { start(); }
  void cells(std::initializer_list<std::tuple<int, int, const char *>> list) {
    // The sheet holds Shift-JIS, so the UTF-8 literals are converted first.
    for (auto &[col, row, text] : list) set_cell_text(col, row, sj(text));
  }
  // Sets widths from column A on; columns past the end of the list keep theirs.
  void widths(std::initializer_list<int> list) {
    int col = 1;
    for (int w : list) set_column_width(col++, w);
  }
  // True when the command returned, false when the keys ran out at one of its prompts. What the
  // command itself answered is in completed.
  bool report(std::string_view script) { return run(write_text_report, script); }
};

using Lines = std::vector<std::string>;

Lines framed_report() { return lines_of(report_writer(ReportForm::Framed)); }
Lines plain_report() { return lines_of(report_writer(ReportForm::Plain)); }

TEST_F(ReportTest, FramedTableOfTwoColumns) {
  widths({4, 6});
  cells({{1, 1, "12"}, {2, 1, "ABC"}});
  // A width of 4 takes two horizontal pieces and a width of 6 three. The number stands at the
  // right of its cell, the text at the left.
  EXPECT_EQ(framed_report(), (Lines{
                                 TOP_L + times(TOP_H, 2) + TOP_J + times(TOP_H, 3) + TOP_R,
                                 EDGE + "  12" + INNER + "ABC   " + EDGE,
                                 BOT_L + times(BOT_H, 2) + BOT_J + times(BOT_H, 3) + BOT_R,
                             }));
}

TEST_F(ReportTest, PlainColumnsAreSeparatedByOneBlank) {
  cells({{1, 1, "5"}, {2, 1, "商品"}});
  Lines lines = plain_report();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "         5 " + sj("商品") + "      ");
  // 10 + 1 + 10 bytes: the two kanji take four and are filled up with six blanks. The columns
  // after B hold no text and are left out.
  EXPECT_EQ(lines[0].size(), 21u);
}

TEST_F(ReportTest, SheetThatNeverHeldTextIsEmptyOrTheBareFrame) {
  EXPECT_EQ(plain_report(), Lines{});
  EXPECT_EQ(framed_report(), (Lines{TOP_L + TOP_R, BOT_L + BOT_R}));
}

TEST_F(ReportTest, OddWidthIsWrittenOneWiderWhileTheSheetKeepsIt) {
  widths({9, 3});
  cells({{1, 1, "7"}, {2, 1, "x"}});
  // Puts the cell cursor away from A1, so that a report which moved it would be noticed below.
  app.current_col = 2, app.current_row = 5;
  EXPECT_EQ(plain_report(), Lines{"         7 x   "});
  // A ruled piece covers two columns, so a width must be even to be framed: 9 becomes 10, five
  // pieces, and 3 becomes 4, two pieces. The plain form widens in the same way.
  EXPECT_EQ(framed_report()[0], TOP_L + times(TOP_H, 5) + TOP_J + times(TOP_H, 2) + TOP_R);
  EXPECT_EQ(column_width(1), 9);
  EXPECT_EQ(column_width(2), 3);
  EXPECT_EQ(app.current_col, 2);
  EXPECT_EQ(app.current_row, 5);
}

TEST_F(ReportTest, CellsShowAsTheGridShowsThem) {
  widths({4, 4, 4});
  cells({{1, 1, "123456"}, {3, 1, "+A2*2"}, {1, 2, "21"}, {2, 2, "abcdefg"}});
  // C1 refers to A2, which is set after it, so values are worked out once all texts are in: 21 * 2
  // = 42.
  recalculate_all();
  // A number too wide for its cell becomes asterisks, while a text is cut to the width. The empty
  // cells B1 and C2 still take their four blanks.
  EXPECT_EQ(plain_report(), (Lines{"**** " + std::string(4, ' ') + "   42", "  21 abcd     "}));
}

TEST_F(ReportTest, FramedReportOfRRowsHasTwoRPlusOneLines) {
  widths({2});
  cells({{1, 1, "a"}, {1, 2, "b"}, {1, 3, "c"}});
  // A rule stands between two rows but not after the last, so three rows give 3 + 2 + 2 = 7 lines.
  std::string middle = MID_L + MID_H + MID_R;
  EXPECT_EQ(framed_report(),
            (Lines{TOP_L + TOP_H + TOP_R, EDGE + "a " + EDGE, middle, EDGE + "b " + EDGE, middle,
                   EDGE + "c " + EDGE, BOT_L + BOT_H + BOT_R}));
}

TEST_F(ReportTest, CommandWritesTheFramedReportWithCrLf) {
  widths({4, 6});
  cells({{1, 1, "12"}, {2, 1, "ABC"}});
  EXPECT_FALSE(report(""));
  EXPECT_EQ(message_line(), "  テキスト出力  [K]罫線で囲む  [N]囲まない");
  // Column 33 is the letter of [N]: the menu opens on the plain form.
  EXPECT_EQ(s.console.cursor_position(), 33);
  EXPECT_EQ(app.file_menu_item, 2);

  EXPECT_FALSE(report("k"));
  EXPECT_EQ(message_line(), "  出力ﾌｧｲﾙ?＞");

  EXPECT_TRUE(report("KOUT.TXT<Enter>"));
  EXPECT_TRUE(completed);
  std::string expected;
  for (const auto &line : framed_report()) expected += line + "\r\n";
  EXPECT_EQ(s.read_file("OUT.TXT"), expected);
  // Three line ends of two bytes and three lines of 16: two for each of the three ruled pieces or
  // edges, 4 and 6 for the cells.
  EXPECT_EQ(expected.size(), 3u * 2 + 3 * 16);
}

TEST_F(ReportTest, PlainCommandAndTheEmptySheet) {
  // <Enter> takes [N]. A sheet without text still creates its file, with nothing in it, and counts
  // as completed.
  EXPECT_TRUE(report("<Enter>EMPTY.TXT<Enter>"));
  EXPECT_TRUE(completed);
  EXPECT_TRUE(s.exists("EMPTY.TXT"));
  EXPECT_EQ(s.read_file("EMPTY.TXT"), "");
  cells({{1, 1, "5"}, {2, 1, "商品"}});
  EXPECT_TRUE(report("NPLAIN.TXT<Enter>"));
  EXPECT_EQ(s.read_file("PLAIN.TXT"), "         5 " + sj("商品") + "      \r\n");
}

TEST_F(ReportTest, CancelledPromptsWriteNothing) {
  cells({{1, 1, "x"}});
  struct Case {
    const char *script;
  } cases[] = {{"<Esc>"}, {"<C-c>"}, {"K<Esc>"}, {"N<Enter>"}};
  // The last script gives an empty file name, which cancels just as <Esc> does.
  for (const auto &c : cases) {
    EXPECT_TRUE(report(c.script)) << c.script;
    EXPECT_FALSE(completed) << c.script;
  }
  EXPECT_TRUE(std::filesystem::is_empty(s.root()));
}

TEST_F(ReportTest, ExistingFileIsAskedAboutAndReplacedOnlyWithYes) {
  cells({{1, 1, "new"}});
  s.write_file("OUT.TXT", "old\r\n");
  // The N after the file name answers the overwrite question; the first one chose the plain form.
  EXPECT_TRUE(report("NOUT.TXT<Enter>N"));
  EXPECT_FALSE(completed);
  EXPECT_EQ(s.read_file("OUT.TXT"), "old\r\n");
  EXPECT_TRUE(report("NOUT.TXT<Enter>Y"));
  EXPECT_TRUE(completed);
  EXPECT_EQ(s.read_file("OUT.TXT"), "new       \r\n");
}

TEST_F(ReportTest, WriteFaultLeavesTheExistingFileAsItWas) {
  cells({{1, 1, "new"}});
  s.write_file("OUT.TXT", "old contents\r\n");
  s.host.fail_write = EIO;
  // The very first write fails, after the user has agreed to replace the file.
  s.host.writes_before_failure = 0;
  EXPECT_TRUE(report("NOUT.TXT<Enter>Y"));
  EXPECT_EQ(message_line(), "ファイルの書き込みで異常が発生しました。");
  // A write fault still ends with true, unlike a failed create; here the message line is what
  // tells the user.
  EXPECT_TRUE(completed);
  EXPECT_EQ(s.read_file("OUT.TXT"), "old contents\r\n");
  // OUT.TXT is the only name left, so no temporary file stays beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.root()), {}), 1);
}

TEST_F(ReportTest, CreateFaultEndsWithZero) {
  cells({{1, 1, "x"}});
  s.host.fail_create = EACCES;
  EXPECT_TRUE(report("NOUT.TXT<Enter>"));
  EXPECT_FALSE(completed);
  EXPECT_EQ(message_line(), "ファイルの生成に異常が有ります。");
  EXPECT_FALSE(s.exists("OUT.TXT"));
  // The output block is global, so it must be closed again when the create fails.
  EXPECT_FALSE(output_block.open);
}

} // namespace
