// Cell entry: the 実行 key edits the current cell on the message line, with its restore point.
#include <gtest/gtest.h>

#include "calc/recalc.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "core/to_index.h"
#include "tests/support/scenario.h"

namespace {
std::string status_line(const Scenario &s) { return rtrim(s.message_line()); }
} // namespace

TEST(CellEntry, OpensTheEditorAtColumn7WithTheCellsText) {
  Scenario s;
  s.run("<Right><Enter>abc<Enter><Enter>");
  EXPECT_EQ(status_line(s), "  B1＞abc");
  EXPECT_TRUE(s.console.cursor_visible());
  EXPECT_EQ(s.console.cursor_position(), 10);
  Scenario empty;
  empty.run("<Enter>");
  EXPECT_EQ(empty.console.cursor_position(), 7);
}

TEST(CellEntry, StoresTheTextAndKeepsTheCursorOnTheCell) {
  Scenario s;
  s.run("<Down><Enter>日本語の見出し<Enter>");
  EXPECT_EQ(cell_text(1, 2), "日本語の見出し"_sj);
  EXPECT_EQ(app.current_row, 2);
  EXPECT_EQ(status_line(s), "  A2＞日本語の見出し");
  EXPECT_EQ(rtrim(s.line(3)), "  2日本語の見▌          │          │          │          │"
                              "          │          │");
  EXPECT_EQ(s.attrs(3).substr(0, 14), "..." + std::string(10, '#') + ".");
}

TEST(CellEntry, CancellingLeavesTheCellAndDoesNotOpenTheMenu) {
  Scenario s;
  s.run("<Enter>keep<Enter><Enter><BS><BS>xx<Esc>");
  EXPECT_EQ(cell_text(1, 1), "keep");
  EXPECT_EQ(status_line(s), "  A1＞keep");
  EXPECT_EQ(rtrim(s.line(2)).substr(0, 7), "  1keep");
}

TEST(CellEntry, DeletingEveryCharacterStoresTheEmptyText) {
  Scenario s;
  s.run("<Enter>abc<Enter><Enter><BS><BS><BS><Enter>");
  EXPECT_EQ(cell_text(1, 1), "");
  EXPECT_EQ(status_line(s), "  A1＞");
}

TEST(CellEntry, TheRestorePointHoldsTheTextBeforeTheEntry) {
  for (const char *ending : {"<Enter>", "<Esc>"}) {
    Scenario s;
    s.run(std::string("<Enter>old<Enter><Enter><BS><BS><BS>new") + ending);
    EXPECT_EQ(undo_text.view(), "old") << ending;
  }
}

TEST(CellEntry, AnEntryRedrawsTheCellsButNotTheHeaderOrTheRowNumbers) {
  Scenario s;
  s.run("<Enter>x<Enter>");
  std::vector<int> before = s.console.written_cells_per_line();
  Scenario t;
  t.run("<Enter>x<Enter><Enter><Enter>");
  std::vector<int> after = t.console.written_cells_per_line();
  EXPECT_EQ(after[1], before[1]);
  for (int line = 2; line <= 23; ++line)
    EXPECT_GT(after[to_index(line)], before[to_index(line)]) << line;
  EXPECT_EQ(t.line(1), s.line(1));
}

TEST(CellEntry, AFormulaShowsItsResultRightAligned) {
  Scenario s;
  s.run("<Right>" + std::string("<Enter>21<Enter><Down><Enter>+B1*2<Enter>"));
  EXPECT_EQ(status_line(s), "  B2＞+B1*2");
  EXPECT_EQ(s.bytes(3).substr(13, 12), "\x8A        42\x8B");
  EXPECT_EQ(s.attrs(3).substr(13, 12), std::string(11, '#') + ".");
  EXPECT_EQ(cell_value(2, 2), 42);
}

// A3 adds its own previous result each time it is evaluated: a recalculation starts it again
// from 3, every drawing of the cell adds 3 more.
TEST(CellEntry, TheSameTextAgainRedrawsWithoutARecalculation) {
  const std::string data = "<Enter>1<Enter><Down><Enter>2<Enter><Down><Enter>@SUM(A1..A3)<Enter>";
  Scenario s;
  s.run(data);
  EXPECT_EQ(cell_value(1, 3), 9);
  Scenario again;
  again.run(data + "<Enter><Enter>");
  EXPECT_EQ(cell_value(1, 3), 15);
  EXPECT_EQ(again.line(4).substr(3, 10), "        15");
  Scenario changed;
  std::string erase;
  for (int i = 0; i < 12; ++i) erase += "<BS>";
  changed.run(data + "<Enter>" + erase + "@SUM(A3..A1)<Enter>");
  EXPECT_EQ(cell_value(1, 3), 9);
}

TEST(CellEntry, AnInvalidFormulaIsRefusedAndTheCellKeepsItsText) {
  Scenario s;
  s.run("<Enter>keep<Enter><Enter><BS><BS><BS><BS>+A1+B1+C1<Enter>");
  EXPECT_EQ(cell_text(1, 1), "keep");
  EXPECT_EQ(status_line(s), "  A1＞keep");
  Scenario beyond;
  beyond.run("<Enter>+H1<Enter><Enter>+A151<Enter>");
  EXPECT_EQ(cell_text(1, 1), "");
}
