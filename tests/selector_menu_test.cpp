// The selector and the report reached through the menus of the whole program: Esc F R and Esc F T.
#include <gtest/gtest.h>

#include "core/sjis.h"
#include "tests/support/scenario.h"

namespace {

TEST(FileCommandsFromTheMenu, SelectorListsTheDrive) {
  Scenario s;
  s.write_file("A.CSV", "first\r\n");
  s.write_file("B.CSV", "second,+1+2\r\n");
  EXPECT_EQ(s.run("<Esc>FR"), -1);
  EXPECT_EQ(rtrim(s.line(1)).substr(0, 7), " A:\\*.*");
  EXPECT_EQ(rtrim(s.line(3)).substr(0, 13), " B       .CSV");
}

TEST(FileCommandsFromTheMenu, SelectorLoadsAWorksheetAndShowsIt) {
  Scenario s;
  s.write_file("A.CSV", "first\r\n");
  s.write_file("B.CSV", "second,+1+2\r\n");
  EXPECT_EQ(s.run("<Esc>FR<Down><Enter>"), -1);
  std::string row1 = s.line(2);
  EXPECT_EQ(row1.substr(0, 9), "  1second");
  // The field +1+2 was loaded as a formula, and its value 3 is set flush right in a column of ten.
  EXPECT_NE(row1.find("         3"), std::string::npos) << row1;
  EXPECT_EQ(rtrim(s.message_line()), "  A1＞second");
}

TEST(FileCommandsFromTheMenu, CancelledSelectorGivesTheGridBack) {
  Scenario s;
  s.write_file("A.CSV", "x\r\n");
  // The first Esc cancels the selector; after the second the cell prompt is back on the message
  // line.
  EXPECT_EQ(s.run("<Esc>FR<Esc><Esc>"), -1);
  EXPECT_EQ(rtrim(s.line(2)).substr(0, 3), "  1");
  EXPECT_EQ(rtrim(s.message_line()), "  A1＞");
}

TEST(FileCommandsFromTheMenu, FramedReportOfTheSheetOnScreen) {
  Scenario s;
  EXPECT_EQ(s.run("<Enter>12<Enter><Right><Enter>ABC<Enter><Esc>FTKOUT.TXT<Enter><Esc>F"), -1);
  // Rule characters take two bytes, so five of them span one column of ten characters. The two
  // used columns need two such runs with a junction between.
  std::string top = "\x86\xBF" + std::string("\x86\xC3\x86\xC3\x86\xC3\x86\xC3\x86\xC3") +
                    "\x86\xD5\x86\xC3\x86\xC3\x86\xC3\x86\xC3\x86\xC3\x86\xC0";
  std::string bottom = "\x86\xC1" + std::string("\x86\xC3\x86\xC3\x86\xC3\x86\xC3\x86\xC3") +
                       "\x86\xD1\x86\xC3\x86\xC3\x86\xC3\x86\xC3\x86\xC3\x86\xC2";
  // The separator and "ABC" must stay separate literals: in one literal the letters A, B and C
  // would be read as further hex digits of the \xE4 escape. Numbers are set right and text left.
  std::string data =
      "\x86\xC4" + std::string("        12") + "\x86\xE4" + "ABC       " + "\x86\xC4";
  EXPECT_EQ(s.read_file("OUT.TXT"), top + "\r\n" + data + "\r\n" + bottom + "\r\n");
  // The file menu opens on [T] after a report.
  EXPECT_EQ(s.console.cursor_position(), 31);
}

} // namespace
