// The row and cell commands: inserting and deleting rows, deleting data, copying and moving a
// cell, with their confirmations and the pending copy and move.
#include <gtest/gtest.h>

#include "core/sheet.h"
#include "core/to_index.h"
#include "tests/support/scenario.h"

namespace {

// Sends key scripts to a Scenario and compares the sheet and the screen afterwards. Where a test
// needs data, its script types it first, often through enter or rows_3_to_6, then gives the
// command and its answer. cell_text and cell_value read the sheet itself, while status_line, line,
// attrs and the cursor position show what the user sees. cell_text takes no Scenario, so it reads
// state held outside that object: a check on the sheet has to follow the run it concerns, before
// another Scenario runs.
std::string status_line(const Scenario &s) { return rtrim(s.message_line()); }

// Keys that type a text into the current cell.
std::string enter(const std::string &text) { return "<Enter>" + text + "<Enter>"; }

// A3..A6 hold r3..r6, B1 the formula +A5.
std::string rows_3_to_6() {
  // A goes to A1, so <Right> reaches B1 for the formula. The closing J3 leaves the cursor on A3
  // and makes row 3 the top row of the grid, which the screen checks of the callers count on.
  return "J3<Enter>" + enter("r3") + "<Down>" + enter("r4") + "<Down>" + enter("r5") + "<Down>" +
         enter("r6") + "A<Right>" + enter("+A5") + "<Left>J3<Enter>";
}

} // namespace

TEST(Confirmation, LayoutAndChooserPosition) {
  const struct {
    const char *script, *line;
    // Both are screen columns counted from 1. After the 6 columns of "  A1＞", 一行挿入!! fills columns
    // 7 to 16, the choices begin at 17 and the N stands at 30.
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
    // The three runs add up to the full 80 columns: 6 + 10 + 64 when the choices start at 17, and
    // 6 + 6 + 68 when they start at 13.
    EXPECT_EQ(s.attrs(24), std::string(6, '#') + std::string(to_index(c.choices_from - 7), '.') +
                               std::string(to_index(81 - c.choices_from), '#'))
        << c.script;
    EXPECT_EQ(s.console.cursor_position(), c.n_position) << c.script;
    // The first position was read before any answer key, so the chooser starts on N. <Left> takes
    // it to Y, 9 columns earlier: from 30 to 21, or from 26 to 17.
    Scenario left;
    left.run(std::string(c.script) + "<Left>");
    EXPECT_EQ(left.console.cursor_position(), c.n_position - 9) << c.script;
  }
}

TEST(InsertRow, ShiftsTheTextsDownAndFormulasKeepTheirText) {
  Scenario s;
  // The cursor is on A3, so r3 to r6 move to A4 to A7 and row 3 becomes empty. B1 lies above the
  // insertion and must still read +A5, not +A6.
  s.run(rows_3_to_6() + "<Ins>Y");
  EXPECT_EQ(cell_text(2, 1), "+A5");
  EXPECT_EQ(cell_text(1, 3), "");
  EXPECT_EQ(cell_text(1, 4), "r3");
  EXPECT_EQ(cell_text(1, 5), "r4");
  EXPECT_EQ(cell_text(1, 7), "r6");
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
    // The final A brings row 1 back to the top, since J3 had scrolled it away. B1 then starts at
    // offset 14: 3 for the row number, 10 for column A and 1 for the separator. Inserting at row 3
    // moves the 4 into A5, deleting row 3 moves the 6 there.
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
    // The command is given on B150, yet A150 has to be emptied too: it acts on the whole row. No
    // row below can shift up or be pushed down, and row 149 has to stay as it was.
    s.run("J149<Enter>" + enter("prev") + "<Down>" + enter("last") + "<Right>" + enter("x") +
          command);
    EXPECT_EQ(cell_text(1, 149), "prev") << command;
    EXPECT_EQ(cell_text(1, 150), "") << command;
    EXPECT_EQ(cell_text(2, 150), "") << command;
    EXPECT_EQ(status_line(s), "B150＞") << command;
  }
}

TEST(RowCommands, InsertingAtRow1LosesRow150) {
  Scenario s;
  // Row 1 moves to row 2, and the text in row 150 has no row to move to, so it is dropped. A150
  // then holds what A149 held, which is nothing.
  s.run(enter("first") + "J150<Enter>" + enter("lost") + "A<Ins>Y");
  EXPECT_EQ(cell_text(1, 2), "first");
  EXPECT_EQ(cell_text(1, 1), "");
  EXPECT_EQ(cell_text(1, 150), "");
}

TEST(RowCommands, DecliningChangesNothingAndOpensNoMenu) {
  // <Enter> alone declines because the chooser starts on N; <Left><Right> goes to Y and back
  // before it. The text below the cell would reveal a row that shifted in spite of the answer.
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
  // Y is accepted in either case, and <Left><Enter> picks it in the chooser. The text in B1 shows
  // that only the current cell is emptied, unlike the row commands.
  for (const char *script : {"<Del>Y", "<Del>y", "<Del><Left><Enter>", "D<Left><Enter>"}) {
    Scenario s;
    s.run(enter("gone") + "<Right>" + enter("stays") + "<Left>" + script);
    EXPECT_EQ(cell_text(1, 1), "") << script;
    EXPECT_EQ(cell_text(2, 1), "stays") << script;
    EXPECT_EQ(status_line(s), "  A1＞") << script;
  }
}

TEST(CopyCell, ShowsItsPrompt) {
  Scenario s;
  s.run("<Right>" + enter("+A1") + "C");
  EXPECT_EQ(status_line(s), "  B1＞複写先?");
  // 複写先? takes 7 columns after the 6 of the cell name, and the other 67 keep the bar's attribute
  // because this prompt offers no choices.
  EXPECT_EQ(s.attrs(24), std::string(6, '#') + std::string(7, '.') + std::string(67, '#'));
}

// The copy is placed once: 実行 on the next cell edits it.
TEST(CopyCell, EnterPastesTheTextOnceAndKeepsTheSource) {
  Scenario s;
  s.run("<Right>" + enter("+A1") + "C<Down><Enter>");
  EXPECT_EQ(cell_text(2, 2), "+A1");
  EXPECT_EQ(cell_text(2, 1), "+A1");
  EXPECT_EQ(status_line(s), "  B2＞+A1");
  // With the copy used up, <Enter> on B3 opens the editor: the cursor shows at column 7, the first
  // one after "  B3＞", and the cell is still empty.
  Scenario next;
  next.run("<Right>" + enter("+A1") + "C<Down><Enter><Down><Enter>");
  EXPECT_EQ(cell_text(2, 3), "");
  EXPECT_TRUE(next.console.cursor_visible());
  EXPECT_EQ(next.console.cursor_position(), 7);
}

TEST(CopyCell, APendingCopySurvivesMovesSearchesAndJumps) {
  Scenario s;
  // The copy is taken on A1. The moves lead to B2, J20 keeps the column and gives B20, the search
  // lands on A30, and <PgUp> goes up 22 rows to A8, where <Enter> pastes.
  s.run(enter("src") + "J30<Enter>" + enter("mark") +
        "AC<Right><Down>J20<Enter>Fmark<Enter>"
        "<PgUp><Enter>");
  EXPECT_EQ(cell_text(1, 8), "src");
}

TEST(CopyCell, OntoItselfKeepsTheCell) {
  Scenario s;
  s.run(enter("src") + "C<Enter>");
  EXPECT_EQ(cell_text(1, 1), "src");
  EXPECT_EQ(status_line(s), "  A1＞src");
}

TEST(CopyCell, ACancelKeyDropsThePendingCopyWithoutTheMenu) {
  Scenario s;
  s.run(enter("src") + "C<Down><Esc>");
  EXPECT_EQ(status_line(s), "  A2＞");
}

TEST(CopyCell, AfterACancelledCopyEnterEditsTheCell) {
  Scenario s;
  // This is the same cancelled copy with one more <Enter>. It has to open the editor on the empty
  // A2; a copy still pending would paste src there instead.
  s.run(enter("src") + "C<Down><Esc><Enter>");
  EXPECT_EQ(status_line(s), "  A2＞");
  EXPECT_TRUE(s.console.cursor_visible());
  EXPECT_EQ(s.console.cursor_position(), 7);
}

TEST(MoveCell, ShowsItsPrompt) {
  Scenario s;
  s.run(enter("mv") + "M");
  EXPECT_EQ(status_line(s), "  A1＞移動先?");
}

// The source is found again by its column and row, wherever it was.
TEST(MoveCell, LeavesTheSourceEmpty) {
  const struct {
    const char *move, *to_source, *to_target;
    int source_col, source_row, target_col, target_row;
    int source_line; // where the source's row stands on the screen afterwards
    const char *source_shown, *line;
  } cases[] = {
      {"A1 to C3", "", "<Right><Right><Down><Down>", 1, 1, 3, 3, 2, "  1          ", "  C3＞mv"},
      {"B12 to G2", "J12<Enter><Right>", "J2<Enter><Right><Right><Right><Right><Right>", 2, 12, 7,
       2, 12, " 12          │          │", "  G2＞mv"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.move);
    Scenario s;
    // The second case leaves from B12, and J2 keeps column B, so five steps right end on G2.
    s.run(std::string(c.to_source) + enter("mv") + "M" + c.to_target + "<Enter>");
    EXPECT_EQ(cell_text(c.source_col, c.source_row), "");
    EXPECT_EQ(cell_value(c.source_col, c.source_row), 0);
    EXPECT_EQ(cell_text(c.target_col, c.target_row), "mv");
    EXPECT_EQ(s.line(c.source_line).substr(0, std::string(c.source_shown).size()), c.source_shown);
    EXPECT_EQ(status_line(s), c.line);
  }
}

TEST(MoveCell, OntoItselfKeepsTheCell) {
  Scenario s;
  // Placing a move empties its source, so a target equal to the source is the case where the text
  // could be lost. The steps down and up make the cursor leave the cell first.
  s.run(enter("self") + "M<Down><Up><Enter>");
  EXPECT_EQ(cell_text(1, 1), "self");
  EXPECT_EQ(status_line(s), "  A1＞self");
}

// A copy and a move share the cell taken last: the first 実行 places the copy of it, the move
// still waits for the second.
TEST(CopyAndMove, BothPendingCopyFirstThenMove) {
  // C takes a from A1, then M takes b from B1 and replaces it as the text to place. The first
  // <Enter> therefore puts b, not a, into C1. B1 is emptied only by the second one, on D1.
  const std::string both = enter("a") + "<Right>" + enter("b") + "<Left>C<Right>M<Right><Enter>";
  const struct {
    const char *step;
    std::string keys;
    const char *texts[4]; // A1 to D1
    const char *line;
  } cases[] = {
      {"the first 実行 places the copy", both, {"a", "b", "b", ""}, "  A1＞移動先?"},
      {"the second places the move", both + "<Right><Enter>", {"a", "", "b", "b"}, "  D1＞b"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.step);
    Scenario s;
    s.run(c.keys);
    for (int col = 1; col <= 4; ++col)
      EXPECT_EQ(cell_text(col, 1), c.texts[to_index(col - 1)]) << "column " << col;
    EXPECT_EQ(status_line(s), c.line);
  }
}

// Calculation off lets an invalid formula in; switched on, the clean-up clears it from its cell,
// but a pending copy or move still holds it. Placed, it is refused, and the target gets back
// what it held (the source of a move stays empty).
TEST(CopyAndMove, APlacedInvalidFormulaGivesTheTargetItsTextBack) {
  // +5 is the valid counterpart: it replaces old in A2. Only the +Z1 rows send the extra <Enter>,
  // right after the second <Tab> switches calculation on and the clean-up has a formula to clear.
  const struct {
    const char *command, *formula, *clean_up, *target;
  } cases[] = {
      {"C", "+5", "", "+5"},
      {"M", "+5", "", "+5"},
      {"C", "+Z1", "<Enter>", "old"},
      {"M", "+Z1", "<Enter>", "old"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.command) + " of " + c.formula);
    Scenario s;
    s.run("<Down>" + enter("old") + "<Up><Tab>" + enter(c.formula) + c.command + "<Tab>" +
          c.clean_up + "<Down><Enter>");
    EXPECT_EQ(cell_text(1, 2), c.target);
    EXPECT_EQ(status_line(s), std::string("  A2＞") + c.target);
  }
}
