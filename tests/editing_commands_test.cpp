// The row and cell commands: inserting and deleting rows, deleting data, copying and moving a
// cell, with their confirmations and the pending copy and move.
#include <gtest/gtest.h>

#include "calc/recalc.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "core/to_index.h"
#include "editing/editing.h"
#include "tests/support/scenario.h"

namespace {

std::string status_line(const Scenario &s) { return rtrim(s.message_line()); }

// Keys that type a text into the current cell.
std::string enter(const std::string &text) { return "<Enter>" + text + "<Enter>"; }

// A3..A6 hold r3..r6, B1 the formula +A5.
std::string rows_3_to_6() {
  return "J3<Enter>" + enter("r3") + "<Down>" + enter("r4") + "<Down>" + enter("r5") + "<Down>" +
         enter("r6") + "A<Right>" + enter("+A5") + "<Left>J3<Enter>";
}

} // namespace

TEST(Confirmation, LayoutAndChooserPosition) {
  const struct {
    const char *script, *line;
    int choices_from, n_position;
  } cases[] = {
      {"<Ins>", "  A1＞一行挿入!!   [Y]挿入  [N]中止", 17, 30},
      {"<A-i>", "  A1＞一行挿入!!   [Y]挿入  [N]中止", 17, 30},
      {"<A-d>", "  A1＞一行削除!!   [Y]削除  [N]中止", 17, 30},
      {"<S-Del>", "  A1＞一行削除!!   [Y]削除  [N]中止", 17, 30},
      {"<A-Del>", "  A1＞一行削除!!   [Y]削除  [N]中止", 17, 30},
      {"<Del>", "  A1＞削除??   [Y]削除  [N]中止", 13, 26},
      {"d", "  A1＞削除??   [Y]削除  [N]中止", 13, 26},
  };
  for (const auto &c : cases) {
    Scenario s;
    s.run(c.script);
    EXPECT_EQ(status_line(s), c.line) << c.script;
    EXPECT_EQ(s.attrs(24), std::string(6, '#') + std::string(to_index(c.choices_from - 7), '.') +
                               std::string(to_index(81 - c.choices_from), '#'))
        << c.script;
    EXPECT_EQ(s.console.cursor_position(), c.n_position) << c.script;
    Scenario left;
    left.run(std::string(c.script) + "<Left>");
    EXPECT_EQ(left.console.cursor_position(), c.n_position - 9) << c.script;
  }
}

TEST(InsertRow, ShiftsTheTextsDownAndFormulasKeepTheirText) {
  Scenario s;
  s.run(rows_3_to_6() + "<Ins>Y");
  EXPECT_EQ(cell_text(2, 1), "+A5");
  EXPECT_EQ(cell_text(1, 3), "");
  EXPECT_EQ(cell_text(1, 4), "r3");
  EXPECT_EQ(cell_text(1, 5), "r4");
  EXPECT_EQ(cell_text(1, 7), "r6");
  EXPECT_EQ(app.current_row, 3);
  EXPECT_EQ(s.line(2).substr(0, 13), "  3          ");
  EXPECT_EQ(s.attrs(2).substr(0, 14), "..." + std::string(10, '#') + ".");
  EXPECT_EQ(s.line(3).substr(0, 5), "  4r3");
  EXPECT_EQ(status_line(s), "  A3＞");
}

TEST(RowCommands, AFormulaGoesOnReadingTheSameAddress) {
  const std::string data = "J4<Enter>" + enter("4") + "<Down>" + enter("5") + "<Down>" +
                           enter("6") + "A<Right>" + enter("+A5") + "<Left>J3<Enter>";
  const struct {
    const char *command, *shown;
  } cases[] = {{"", "         5"}, {"<Ins>Y", "         4"}, {"<A-d>Y", "         6"}};
  for (const auto &c : cases) {
    Scenario s;
    s.run(data + c.command + "A");
    EXPECT_EQ(cell_text(2, 1), "+A5") << c.command;
    EXPECT_EQ(s.bytes(2).substr(14, 10), c.shown) << c.command;
  }
}

TEST(DeleteRow, ShiftsTheTextsUpAndFormulasKeepTheirText) {
  Scenario s;
  s.run(rows_3_to_6() + "<A-d>Y");
  EXPECT_EQ(cell_text(2, 1), "+A5");
  EXPECT_EQ(cell_text(1, 3), "r4");
  EXPECT_EQ(cell_text(1, 5), "r6");
  EXPECT_EQ(cell_text(1, 6), "");
  EXPECT_EQ(status_line(s), "  A3＞r4");
}

TEST(RowCommands, OnRow150OnlyEmptyRow150) {
  for (const char *command : {"<Ins>Y", "<A-d>Y"}) {
    Scenario s;
    s.run("J149<Enter>" + enter("prev") + "<Down>" + enter("last") + "<Right>" + enter("x") +
          command);
    EXPECT_EQ(cell_text(1, 149), "prev") << command;
    EXPECT_EQ(cell_text(1, 150), "") << command;
    EXPECT_EQ(cell_text(2, 150), "") << command;
    EXPECT_EQ(app.current_row, 150) << command;
  }
}

TEST(RowCommands, InsertingAtRow1LosesRow150) {
  Scenario s;
  s.run(enter("first") + "J150<Enter>" + enter("lost") + "A<Ins>Y");
  EXPECT_EQ(cell_text(1, 2), "first");
  EXPECT_EQ(cell_text(1, 1), "");
  EXPECT_EQ(cell_text(1, 150), "");
}

TEST(RowCommands, DecliningChangesNothingAndOpensNoMenu) {
  for (const char *answer : {"N", "n", "<Esc>", "<Enter>", "<Left><Right><Enter>"}) {
    for (const char *command : {"<Ins>", "<A-d>", "<Del>"}) {
      Scenario s;
      s.run(enter("keep") + "<Down>" + enter("below") + "<Up>" + command + answer);
      EXPECT_EQ(cell_text(1, 1), "keep") << command << answer;
      EXPECT_EQ(cell_text(1, 2), "below") << command << answer;
      EXPECT_EQ(status_line(s), "  A1＞keep") << command << answer;
    }
  }
}

TEST(DeleteData, EmptiesTheCellAfterY) {
  for (const char *script : {"<Del>Y", "<Del>y", "<Del><Left><Enter>", "D<Left><Enter>"}) {
    Scenario s;
    s.run(enter("gone") + "<Right>" + enter("stays") + "<Left>" + script);
    EXPECT_EQ(cell_text(1, 1), "") << script;
    EXPECT_EQ(cell_text(2, 1), "stays") << script;
    EXPECT_EQ(undo_text.view(), "gone") << script;
    EXPECT_EQ(status_line(s), "  A1＞") << script;
  }
}

TEST(CopyCell, ShowsItsPromptAndPastesWithEnter) {
  Scenario s;
  s.run("<Right>" + enter("+A1") + "C");
  EXPECT_EQ(status_line(s), "  B1＞複写先?");
  EXPECT_EQ(s.attrs(24), std::string(6, '#') + std::string(7, '.') + std::string(67, '#'));
  EXPECT_TRUE(app.copy_pending);
  EXPECT_EQ(clipboard.clip_text.view(), "+A1");
  Scenario t;
  t.run("<Right>" + enter("+A1") + "C<Down><Enter>");
  EXPECT_EQ(cell_text(2, 2), "+A1");
  EXPECT_EQ(cell_text(2, 1), "+A1");
  EXPECT_FALSE(app.copy_pending);
  EXPECT_EQ(status_line(t), "  B2＞+A1");
}

TEST(CopyCell, APendingCopySurvivesMovesSearchesAndJumps) {
  Scenario s;
  s.run(enter("src") + "J30<Enter>" + enter("mark") +
        "AC<Right><Down>J20<Enter>Fmark<Enter>"
        "<PgUp><Enter>");
  EXPECT_EQ(cell_text(1, 8), "src");
  Scenario same;
  same.run(enter("src") + "C<Enter>");
  EXPECT_EQ(cell_text(1, 1), "src");
  EXPECT_EQ(status_line(same), "  A1＞src");
}

TEST(CopyCell, ACancelKeyDropsThePendingCopyWithoutTheMenu) {
  Scenario s;
  s.run(enter("src") + "C<Down><Esc>");
  EXPECT_FALSE(app.copy_pending);
  EXPECT_EQ(status_line(s), "  A2＞");
  Scenario t;
  t.run(enter("src") + "C<Down><Esc><Enter>");
  EXPECT_EQ(status_line(t), "  A2＞");
  EXPECT_TRUE(t.console.cursor_visible());
  EXPECT_EQ(t.console.cursor_position(), 7);
}

TEST(MoveCell, LeavesTheSourceEmpty) {
  Scenario s;
  s.run(enter("mv") + "M");
  EXPECT_EQ(status_line(s), "  A1＞移動先?");
  EXPECT_EQ(clipboard.clip_source_col.view(), "1");
  EXPECT_EQ(clipboard.clip_source_row.view(), "1");
  Scenario t;
  t.run(enter("mv") + "M<Right><Right><Down><Down><Enter>");
  EXPECT_EQ(cell_text(1, 1), "");
  EXPECT_EQ(cell_value(1, 1), 0);
  EXPECT_EQ(cell_text(3, 3), "mv");
  EXPECT_EQ(t.line(2).substr(0, 13), "  1          ");
  EXPECT_EQ(status_line(t), "  C3＞mv");
}

TEST(MoveCell, OntoItselfKeepsTheCell) {
  Scenario s;
  s.run(enter("self") + "M<Down><Up><Enter>");
  EXPECT_EQ(cell_text(1, 1), "self");
  EXPECT_FALSE(app.move_pending);
  EXPECT_EQ(status_line(s), "  A1＞self");
}

TEST(CopyAndMove, BothPendingCopyFirstThenMove) {
  Scenario s;
  s.run(enter("a") + "<Right>" + enter("b") + "<Left>C<Right>M<Right><Enter>");
  EXPECT_FALSE(app.copy_pending);
  EXPECT_TRUE(app.move_pending);
  EXPECT_EQ(status_line(s), "  A1＞移動先?");
  Scenario t;
  t.run(enter("a") + "<Right>" + enter("b") + "<Left>C<Right>M<Right><Enter><Right><Enter>");
  EXPECT_EQ(cell_text(1, 1), "a");
  EXPECT_EQ(cell_text(2, 1), "");
  EXPECT_EQ(cell_text(3, 1), "b");
  EXPECT_EQ(cell_text(4, 1), "b");
  EXPECT_FALSE(app.move_pending);
  EXPECT_EQ(status_line(t), "  D1＞b");
}

TEST(CopyAndMove, TheRestorePointIsTheTargetsOldContent) {
  Scenario s;
  s.run(enter("src") + "<Down>" + enter("old") + "<Up>M<Down><Enter>");
  EXPECT_EQ(undo_text.view(), "old");
  EXPECT_EQ(cell_text(1, 2), "src");
}
