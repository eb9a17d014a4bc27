// Grid rendering: the header line, the row lines, the cell cursor, the header selection and the
// window fitted to a new line count, line by line with attributes and bytes.
#include "core/to_index.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/scenario.h"

namespace {

// The widths sum to 71, so with the three-column row number and six separators a line takes 3 + 71
// + 6 = 80 columns and has no room for a separator after G.
constexpr std::array<int, 7> WIDTHS_71 = {40, 1, 2, 3, 10, 10, 5};

std::string repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

} // namespace

class GridRender : public GridFixture {};

// Seven widths of 10 fill the line exactly: 3 + 7 * 11 = 80, so the glyph that closes G lies in
// column 80. String positions count from 0, hence index 13 is column 14, right of A. In the
// attributes '#' is a highlighted column and '.' a plain one.
TEST_F(GridRender, HeaderWithWidthsTen) {
  draw();
  EXPECT_EQ(console.text(1), "  ┼    A     │    B     │    C     │    D     │    E     │    F     │"
                             "    G     ▌");
  EXPECT_EQ(console.attributes(1), "##." + repeat('#', 76) + ".");
  std::string bytes = console.bytes(1);
  EXPECT_EQ(bytes.substr(0, 4), "  \x8E ");
  EXPECT_EQ(bytes[13], '\x96');
  EXPECT_EQ(bytes[68], '\x96');
  EXPECT_EQ(bytes[79], '\x8B');
  EXPECT_EQ(console.faults(), 0);
}

TEST_F(GridRender, HeaderAndRowsWithWidthsSummingTo71EndInColumn80) {
  set_cell_text(7, 1, "abcdefg");
  set_cell_text(2, 2, "xyz");
  draw(WIDTHS_71);
  EXPECT_EQ(console.text(1), "  ┼" + repeat(' ', 19) + "A" + repeat(' ', 20) +
                                 "│B│C │ D │    E     │    F     │  G  ");
  EXPECT_EQ(console.attributes(1), "##." + repeat('#', 77));
  // A1 under the cursor; no separator after G, whose text ends in column 80.
  EXPECT_EQ(console.text(2), "  1" + repeat(' ', 40) + "▌ │  │   │          │          │abcde");
  EXPECT_EQ(console.attributes(2), "..." + repeat('#', 40) + repeat('.', 37));
  EXPECT_EQ(console.text(3), "  2" + repeat(' ', 40) + "│x│  │   │          │          │     ");
  EXPECT_EQ(console.attributes(3), "###" + repeat('.', 77));
  EXPECT_EQ(console.faults(), 0);
}

TEST_F(GridRender, CursorOnColumnGWithWidthsSummingTo71HasNoEndGlyph) {
  draw(WIDTHS_71);
  for (int i = 0; i < 6; ++i) cursor_right();
  // The left edge is the separator before the cell: 3 for the row number, 66 for A to F and the
  // five separators between them make 74, so G's stands in column 75.
  EXPECT_EQ(app.cursor_left_edge, 75);
  EXPECT_EQ(console.bytes(2).substr(63), "\x96" + repeat(' ', 10) + "\x8A     ");
  EXPECT_EQ(console.attributes(2), repeat('.', 74) + repeat('#', 6));
  cursor_left();
  EXPECT_EQ(console.bytes(2).substr(63), "\x8A" + repeat(' ', 10) + "\x8B     ");
  // The highlight takes in the left edge and the text but not the right edge: columns 64 to 74 for
  // F, while column 75 carries the right-hand glyph unhighlighted.
  EXPECT_EQ(console.attributes(2), repeat('.', 63) + repeat('#', 11) + repeat('.', 6));
  EXPECT_EQ(console.faults(), 0);
}

// The blanks left of the letter are (width - 1) / 2 rounded down, and the odd one goes to the
// right: width 4 gives one and two, width 10 four and five.
TEST_F(GridRender, ColumnHeaderTextCentresTheLetter) {
  const struct {
    int width;
    const char *text;
  } cases[] = {{1, "C"}, {2, "C "}, {3, " C "}, {4, " C  "}, {10, "    C     "}};
  for (const auto &c : cases) {
    set_column_width(3, c.width);
    EXPECT_EQ(column_header_text(3), c.text) << c.width;
  }
  set_column_width(3, 40);
  EXPECT_EQ(column_header_text(3), repeat(' ', 19) + "C" + repeat(' ', 20));
}

TEST_F(GridRender, RowNumbersAreRightAlignedAndTheCurrentOneIsNotHighlighted) {
  draw();
  go_to_row(100);
  EXPECT_EQ(console.text(2).substr(0, 3), "100");
  EXPECT_EQ(console.attributes(2).substr(0, 3), "...");
  EXPECT_EQ(console.text(23).substr(0, 3), "121");
  EXPECT_EQ(console.attributes(23).substr(0, 3), "###");
  jump_to_top();
  EXPECT_EQ(console.text(11).substr(0, 3), " 10");
}

TEST_F(GridRender, ANarrowerLayoutLeavesNothingOfTheWiderOneRightOfG) {
  for (int c = 1; c <= 7; ++c) set_cell_text(c, 1, "wwwwwwwwww");
  draw();
  for (int c = 1; c <= 7; ++c) set_column_width(c, 1);
  redraw_window();
  show_cell_cursor();
  EXPECT_EQ(rtrimmed(1), "  ┼A│B│C│D│E│F│G▌");
  EXPECT_EQ(rtrimmed(2), "  1w▌w│w│w│w│w│w│");
  // The narrow lines end after 3 + 7 * 2 = 17 columns. The other 63 must lose their highlight as
  // well as their text, or the wider header bar would remain there.
  EXPECT_EQ(console.attributes(2).substr(17), repeat('.', 63));
  EXPECT_EQ(console.attributes(1).substr(17), repeat('.', 63));
}

TEST_F(GridRender, HideCellCursorRestoresTheRowLine) {
  set_cell_text(2, 1, "abc");
  draw();
  cursor_right();
  hide_cell_cursor();
  EXPECT_EQ(console.text(2), "  1          │abc       │          │          │          │          "
                             "│          │");
  // With the cursor hidden even the current row's number is highlighted; showing the cursor makes
  // it plain again.
  EXPECT_EQ(console.attributes(2), "###" + repeat('.', 77));
  show_cell_cursor();
  EXPECT_EQ(console.attributes(2), repeat('.', 13) + repeat('#', 11) + repeat('.', 56));
}

TEST_F(GridRender, SelectAndDeselectColumnHeader) {
  draw();
  const std::string bar_text = console.text(1), bar_attrs = console.attributes(1);
  const struct {
    int col;
    const char *bytes_at_edges; // left edge (or "-" for A), right edge
    // Columns of the two edges, counted from 1, so left used as an index from 0 is the first
    // position of the header text. A has no separator on its left, only the corner.
    int left, right;
  } cases[] = {{1, "-\x8A", 3, 14}, {2, "\x8B\x8A", 14, 25}, {7, "\x8B\x96", 69, 80}};
  for (const auto &c : cases) {
    app.current_col = c.col;
    select_column_header();
    std::string attrs = console.attributes(1), bytes = console.bytes(1);
    EXPECT_EQ(attrs.substr(to_index(c.left), 10), repeat('.', 10)) << c.col;
    if (c.col > 1) {
      EXPECT_EQ(bytes[to_index(c.left - 1)], c.bytes_at_edges[0]) << c.col;
      EXPECT_EQ(attrs[to_index(c.left - 1)], '.') << c.col;
    }
    EXPECT_EQ(bytes[to_index(c.right - 1)], c.bytes_at_edges[1]) << c.col;
    EXPECT_EQ(attrs[to_index(c.right - 1)], c.col == 7 ? '.' : '#') << c.col;
    deselect_column_header();
    EXPECT_EQ(console.text(1), bar_text) << c.col;
    EXPECT_EQ(console.attributes(1), bar_attrs) << c.col;
  }
}

TEST_F(GridRender, FitWindowKeepsTheCellAndTheInvariants) {
  const struct {
    int lines, row, cursor_line, fitted;
  } cases[] = {
      {25, 1, 2, 2},     {25, 150, 23, 23}, // already fitting
      {40, 140, 13, 28},                    // taller: the window would reach past row 150
      {25, 30, 32, 23},                     // lower: the cursor line was below the window
      {25, 5, 10, 6},                       // the top row would be above row 1
      {8, 150, 23, 6},
  };
  for (const auto &c : cases) {
    app.screen_lines = c.lines;
    app.current_row = c.row;
    app.cursor_line = c.cursor_line;
    fit_window();
    EXPECT_EQ(app.cursor_line, c.fitted) << c.lines << " " << c.row;
    EXPECT_EQ(app.current_row, c.row);
  }
}

TEST_F(GridRender, RedrawWindowAfterTheLineCountGrewShowsRowsUpTo150) {
  // The console has 40 lines from the start while app.screen_lines begins at 25, so only the
  // program's line count grows. The checks read this console, not the fixture's.
  VirtualConsole tall(40);
  screen_init(tall);
  app.screen_lines = 25;
  draw();
  go_to_row(140);
  app.screen_lines = 40;
  redraw_window();
  show_cell_cursor();
  EXPECT_EQ(app.cursor_line, 28);
  EXPECT_EQ(tall.text(2).substr(0, 3), "114");
  EXPECT_EQ(tall.text(38).substr(0, 3), "150");
  EXPECT_EQ(tall.attributes(28).substr(0, 3), "...");
  EXPECT_EQ(tall.faults(), 0);
}

TEST(GridCursorGlyphs, MovingRightAndBack) {
  Scenario s;
  s.run("");
  EXPECT_EQ(s.bytes(2)[13], '\x8B');
  EXPECT_EQ(s.attrs(2).substr(0, 14), "..." + repeat('#', 10) + ".");
  Scenario right;
  right.run("<Right>");
  EXPECT_EQ(right.bytes(2)[13], '\x8A');
  EXPECT_EQ(right.bytes(2)[24], '\x8B');
  EXPECT_EQ(right.attrs(2).substr(0, 26), repeat('.', 13) + repeat('#', 11) + "..");
  EXPECT_EQ(rtrim(right.message_line()), "  B1＞");
  Scenario back;
  back.run("<Right><Left>");
  EXPECT_EQ(back.line(2), s.line(2));
  EXPECT_EQ(back.attrs(2), s.attrs(2));
  EXPECT_EQ(back.bytes(2)[24], '\x96');
}
