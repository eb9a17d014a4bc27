// Cursor moves, scrolling at the window edges, paging, the jumps and their prompt; and what each
// move sends to the console.
#include "core/to_index.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/scenario.h"

namespace {

// The row shown on a window line, read from its row number.
int row_on_line(const Scenario &s, int line) { return std::stoi(s.line(line).substr(0, 3)); }

// Trims the right end alone. The leading blanks stay because they right-align the cell's name, as
// in "  A1＞" and "C140＞", and tests compare them.
std::string status_line(const Scenario &s) { return rtrim(s.message_line()); }

// The current cell as the status line names it ("B23").
std::string cell_shown(const Scenario &s) {
  std::string line = status_line(s);
  size_t start = line.find_first_not_of(' ');
  return line.substr(start, line.find("＞") - start);
}

std::string repeat_key(const std::string &key, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

} // namespace

TEST(GridScrolling, StepPastTheBottomEdgeScrollsOneRowIn) {
  Scenario s;
  s.run(repeat_key("<Down>", 22));
  EXPECT_EQ(s.cell_cursor_line(), 23);
  EXPECT_EQ(row_on_line(s, 2), 2);
  EXPECT_EQ(row_on_line(s, 22), 22);
  EXPECT_EQ(row_on_line(s, 23), 23);
  EXPECT_EQ(s.attrs(23).substr(0, 14), "..." + std::string(10, '#') + ".");
  EXPECT_EQ(s.attrs(22).substr(0, 14), "###" + std::string(11, '.'));
  // The screen text is UTF-8: two blanks and the three bytes of ┼ make 5, which shows that the
  // header line did not scroll.
  EXPECT_EQ(rtrim(s.line(1)).substr(0, 5), "  ┼");
  EXPECT_EQ(status_line(s), " A23＞");
}

TEST(GridScrolling, StepPastTheTopEdgeScrollsOneRowIn) {
  Scenario s;
  s.run("J50<Enter><Up>");
  EXPECT_EQ(cell_shown(s), "A49");
  EXPECT_EQ(s.cell_cursor_line(), 2);
  EXPECT_EQ(row_on_line(s, 2), 49);
  EXPECT_EQ(row_on_line(s, 3), 50);
  EXPECT_EQ(row_on_line(s, 23), 70);
  EXPECT_EQ(s.attrs(2).substr(0, 3), "...");
  EXPECT_EQ(s.attrs(3).substr(0, 14), "###" + std::string(11, '.'));
}

TEST(GridScrolling, MovesStopAtTheEdgesOfTheTable) {
  const struct {
    const char *script, *cell;
    int cursor_line;
  } cases[] = {
      {"<Up>", "A1", 2},
      {"<Left>", "A1", 2},
      {"<Right><Right><Right><Right><Right><Right><Right>", "G1", 2},
      {"J150<Enter><Down>", "A150", 23},
  };
  for (const auto &c : cases) {
    Scenario s;
    s.run(c.script);
    EXPECT_EQ(cell_shown(s), c.cell) << c.script;
    EXPECT_EQ(s.cell_cursor_line(), c.cursor_line) << c.script;
  }
}

TEST(GridPaging, PagesAndJumpsWith25Lines) {
  const struct {
    const char *script;
    int row, cursor_line, top_row;
  } cases[] = {
      {"<PgDn>", 23, 2, 23},
      {"7", 23, 2, 23},
      {"<S-Right>", 23, 2, 23},
      {"<A-Right>", 23, 2, 23},
      {"J130<Enter><PgDn>", 150, 23, 129},
      {"J23<Enter><PgUp>", 1, 2, 1},
      {"J10<Enter>6", 1, 2, 1},
      {"J50<Enter><S-Left>", 28, 2, 28},
      {"J50<Enter><A-Left>", 28, 2, 28},
      {"J140<Enter>", 140, 13, 129},
      {"J100<Enter>", 100, 2, 100},
      {"J129<Enter>", 129, 2, 129},
      {"J200<Enter>", 150, 23, 129},
      {"J-3<Enter>", 150, 23, 129},
      {"j１２<Enter>", 12, 2, 12},
      {"J140<Enter>A", 1, 2, 1},
  };
  for (const auto &c : cases) {
    Scenario s;
    s.run(c.script);
    EXPECT_EQ(cell_shown(s), "A" + std::to_string(c.row)) << c.script;
    EXPECT_EQ(s.cell_cursor_line(), c.cursor_line) << c.script;
    EXPECT_EQ(row_on_line(s, 2), c.top_row) << c.script;
    EXPECT_EQ(row_on_line(s, 23), c.top_row + 21) << c.script;
  }
}

TEST(GridPaging, AJumpKeepsTheColumn) {
  Scenario s;
  s.run("<Right><Right>J140<Enter>");
  // Column C's cell begins at offset 3 + 11 + 11 = 25. The piece starts one earlier, because the
  // separator on the cell's left is marked with it while the one on its right is not.
  EXPECT_EQ(s.attrs(13).substr(24, 12), "#" + std::string(10, '#') + ".");
  EXPECT_EQ(status_line(s), "C140＞");
}

TEST(GridJumpPrompt, ShowsItsPromptAndEditsFromColumn14) {
  Scenario s;
  s.run("J12");
  EXPECT_EQ(status_line(s), "  ｼﾞｬﾝﾌﾟ先?＞12");
  // The prompt fills 13 columns: two blanks, six half-width characters, the double-width 先, the
  // question mark and the double-width ＞. Typing starts at 14, so two digits leave the cursor at
  // 16.
  EXPECT_EQ(s.console.cursor_position(), 16);
}

TEST(GridJumpPrompt, EntriesThatAreNoRowNumberDoNothing) {
  for (const char *entry : {"0", "abc", "12a", "", "1.5", " 5"}) {
    Scenario s;
    s.run("<Down><Down>J" + std::string(entry) + "<Enter>");
    EXPECT_EQ(s.cell_cursor_line(), 4) << entry;
    EXPECT_EQ(status_line(s), "  A3＞") << entry;
  }
}

// The key that ends a prompt must be used up by it. If <Esc> reached the main loop as well, the
// menu would replace the status line.
TEST(GridJumpPrompt, CancellingAPromptDoesNotOpenTheMenu) {
  for (const char *script : {"J5<Esc>", "J<C-c>", "F<Esc>", "B<Esc>", "<A-Down>x<Esc>",
                             "<A-Up><Esc>", "J<Enter>", "F<Enter>"}) {
    Scenario s;
    s.run(script);
    EXPECT_EQ(status_line(s), "  A1＞") << script;
  }
}

// The row lands at the top of the window, its number in the normal attribute.
TEST(GridJumpToEnd, GoesToTheHighestRowThatEverHeldText) {
  // In the first script A60 is deleted and A40 still holds x, yet Z goes to row 60, because the
  // extent does not shrink. A takes the cursor to row 1 before it, so the jump has to move. An
  // empty sheet gives row 1.
  const struct {
    const char *sheet, *script, *line, *top_row;
  } cases[] = {
      {"whose last text was deleted",
       "J40<Enter><Enter>x<Enter>J60<Enter><Enter>y<Enter><Del>Y<Up>AZ", " A60＞", " 60"},
      {"empty", "<Down><Down>Z", "  A1＞", "  1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sheet);
    Scenario s;
    s.run(c.script);
    EXPECT_EQ(status_line(s), c.line);
    EXPECT_EQ(s.line(2).substr(0, 3), c.top_row);
    EXPECT_EQ(s.attrs(2).substr(0, 3), "...");
    EXPECT_EQ(s.console.faults(), 0);
  }
}

// What reaches the console for each move.
class GridMoveOutput : public GridFixture {
protected:
  // Only these lines received cells since the counters were reset.
  void expect_written_lines(std::initializer_list<int> lines) {
    auto written = console.written_cells_per_line();
    for (int line = 1; line <= 25; ++line) {
      bool expected = std::find(lines.begin(), lines.end(), line) != lines.end();
      EXPECT_EQ(written[to_index(line)] > 0, expected) << "line " << line;
    }
  }
};

TEST_F(GridMoveOutput, AMoveInsideTheWindowWritesTwoCellsTheirSeparatorsAndRowNumbers) {
  draw();
  console.reset_counters();
  cursor_down();
  expect_written_lines({2, 3});
  // The old and the new cell are each written as ten cells of text, one separator and three of row
  // number.
  EXPECT_EQ(console.counters().cells_written, 2 * (10 + 1 + 3));
  EXPECT_EQ(console.counters().scrolls, 0);
  EXPECT_EQ(console.counters().clears, 0);
  console.reset_counters();
  cursor_right();
  expect_written_lines({3});
  EXPECT_EQ(console.counters().cells_written, (10 + 1 + 3) + (1 + 10 + 1 + 3));
  EXPECT_EQ(console.counters().clears, 0);
}

TEST_F(GridMoveOutput, AMovePastTheEdgeScrollsOnceAndDrawsOneRow) {
  draw();
  for (int i = 0; i < 21; ++i) cursor_down();
  console.reset_counters();
  cursor_down();
  EXPECT_EQ(console.counters().scrolls, 1);
  EXPECT_EQ(console.counters().clears, 0);
  expect_written_lines({23});
  EXPECT_EQ(console.counters().cells_written, 14 + 80 + 14);
  for (int i = 0; i < 21; ++i) cursor_up();
  console.reset_counters();
  cursor_up();
  EXPECT_EQ(console.counters().scrolls, 1);
  expect_written_lines({2});
  EXPECT_EQ(console.text(2).substr(0, 3), "  1");
  EXPECT_EQ(console.text(23).substr(0, 3), " 22");
}

TEST_F(GridMoveOutput, MovesThatCannotGoWriteNothing) {
  draw();
  console.reset_counters();
  cursor_up();
  cursor_left();
  EXPECT_EQ(console.counters().cells_written, 0);
  go_to_row(150);
  for (int i = 0; i < 6; ++i) cursor_right();
  // The jump and the steps to column G write to the console themselves, so the counters restart
  // once the cursor is in the last corner.
  console.reset_counters();
  cursor_down();
  cursor_right();
  EXPECT_EQ(console.counters().cells_written, 0);
  EXPECT_EQ(console.counters().scrolls, 0);
}
