// Cell entry: the 実行 key edits the current cell on the message line, with its restore point.
#include <gtest/gtest.h>

#include "core/sheet.h"
#include "core/to_index.h"
#include "tests/support/scenario.h"

namespace {
// Runs scripts of keys on a simulated console and checks cell entry through the message line, the
// grid, its attributes and the stored cells. Enter on a cell opens its text for editing, a second
// Enter stores it and Esc drops the change. Each case builds its own Scenario, so its script has
// to enter the data it needs. Trailing blanks are trimmed here so that expected message lines can
// end with their text.
std::string status_line(const Scenario &s) { return rtrim(s.message_line()); }
} // namespace

// Two blanks, the cell's name and the double-width ＞ fill columns 1 to 6. The cursor is therefore
// at 7 for an empty cell and at 7 + 3 = 10 after abc.
TEST(CellEntry, OpensTheEditorAtColumn7WithTheCellsText) {
  const struct {
    const char *cell, *script, *line;
    int cursor_position; // after the text
  } cases[] = {
      {"holding abc", "<Right><Enter>abc<Enter><Enter>", "  B1＞abc", 10},
      {"empty", "<Enter>", "  A1＞", 7},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cell);
    Scenario s;
    s.run(c.script);
    EXPECT_EQ(status_line(s), c.line);
    // Both scripts end with the editor still open.
    EXPECT_TRUE(s.console.cursor_visible());
    EXPECT_EQ(s.console.cursor_position(), c.cursor_position);
  }
}

// The text is 14 columns wide in a cell of 10: the grid cuts it after five characters, while the
// cell and the message line keep all seven.
TEST(CellEntry, StoresTheTextAndKeepsTheCursorOnTheCell) {
  Scenario s;
  s.run("<Down><Enter>日本語の見出し<Enter>");
  EXPECT_EQ(cell_text(1, 2), "日本語の見出し"_sj);
  EXPECT_EQ(status_line(s), "  A2＞日本語の見出し");
  EXPECT_EQ(rtrim(s.line(3)), "  2日本語の見▌          │          │          │          │"
                              "          │          │");
  // The three columns of the row number are plain, the ten of the cell are highlighted and its
  // right edge is plain again.
  EXPECT_EQ(s.attrs(3).substr(0, 14), "..." + std::string(10, '#') + ".");
}

TEST(CellEntry, CancellingLeavesTheCellAndDoesNotOpenTheMenu) {
  Scenario s;
  // The second edit has turned keep into kexx when Esc drops it.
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

// Two runs share the first entry; the second run then stores the same text again. Any difference
// in the write counts comes from that extra entry.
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
  // Offset 13 is past the row number (3) and column A (10). The 12 bytes are the left edge, ten
  // columns of cell and the right edge.
  EXPECT_EQ(s.bytes(3).substr(13, 12), "\x8A        42\x8B");
  EXPECT_EQ(s.attrs(3).substr(13, 12), std::string(11, '#') + ".");
  // Column first, then row: this is B2, 21 * 2.
  EXPECT_EQ(cell_value(2, 2), 42);
}

// A3 adds its own previous result each time it is evaluated: a recalculation starts it again
// from 3, every drawing of the cell adds 3 more.
TEST(CellEntry, TheSameTextAgainRedrawsWithoutARecalculation) {
  const std::string data = "<Enter>1<Enter><Down><Enter>2<Enter><Down><Enter>@SUM(A1..A3)<Enter>";
  // One backspace for each of the 12 characters of @SUM(A1..A3).
  std::string erase;
  for (int i = 0; i < 12; ++i) erase += "<BS>";
  const struct {
    const char *entry;
    std::string keys;
    const char *shown;
  } cases[] = {
      {"the formula entered", "", "         9"},
      {"the same text again: only drawn again", "<Enter><Enter>", "        15"},
      {"a changed text: recalculated", "<Enter>" + erase + "@SUM(A3..A1)<Enter>", "         9"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.entry);
    Scenario s;
    s.run(data + c.keys);
    EXPECT_EQ(s.line(4).substr(3, 10), c.shown);
  }
}

// A formula that cannot be calculated is refused: the cell gets back the text it held, whatever
// that was, and shows it as before.
TEST(CellEntry, AnInvalidFormulaIsRefusedAndTheCellGetsItsFormerTextBack) {
  // The former texts cover an empty cell, a text, a number and a formula. The last shows 0 because
  // B1 is empty.
  const struct {
    const char *former, *typed, *shown;
  } cases[] = {
      {"", "+H1", "          "},
      {"keep", "+A1+B1+C1", "keep      "},
      {"12", "+A151", "        12"},
      {"+B1*2", "+H1", "         0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.former) + " then " + c.typed);
    std::string erase;
    // Counts bytes, which equals the number of characters as the former texts are plain ASCII. An
    // empty one needs no backspace.
    for (size_t i = 0; i < std::string_view(c.former).size(); ++i) erase += "<BS>";
    Scenario s;
    s.run(std::string("<Enter>") + c.former + "<Enter><Enter>" + erase + c.typed + "<Enter>");
    EXPECT_EQ(status_line(s), std::string("  A1＞") + c.former);
    EXPECT_EQ(s.line(2).substr(3, 10), c.shown);
  }
}
