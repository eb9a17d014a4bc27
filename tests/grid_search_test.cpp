// Searching the stored cell texts downwards and upwards, the prompts and the repeat.
#include "tests/support/grid_fixture.h"
#include "tests/support/scenario.h"

class GridSearch : public GridFixture {
protected:
  // The left edge is set together with the column because it has to be the separator before that
  // column. The empty message keeps a not-found report of an earlier case from being taken for
  // this one's.
  void start_at(int col, int row) {
    draw();
    message("");
    app.current_col = col;
    app.cursor_left_edge = separator_column(col - 1);
    go_to_row(row);
  }
  void expect_at(int col, int row) {
    EXPECT_EQ(app.current_col, col);
    EXPECT_EQ(app.current_row, row);
    EXPECT_EQ(app.cursor_left_edge, separator_column(col - 1));
  }
  // The report is nine bytes, four double-byte characters and "!", so from index 71 it ends in
  // column 80.
  bool reported_not_found() const {
    return console.bytes(24).substr(71) == "該当なし!"_sj &&
           console.attributes(24).substr(71) == std::string(9, '.');
  }
};

// Nothing lies right of G5, and A5 is behind the start and passed over, so A6 is found first.
TEST_F(GridSearch, DownwardsStartsRightOfTheCurrentCellAndGoesOnInTheNextRow) {
  set_cell_text(1, 5, "word");
  set_cell_text(1, 6, "word");
  set_cell_text(3, 7, "word");
  start_at(7, 5);
  search_word.set("word");
  search_down();
  expect_at(1, 6);
  search_down();
  expect_at(3, 7);
  EXPECT_EQ(app.cursor_line, 2);
  EXPECT_EQ(console.attributes(2).substr(24, 12), std::string(11, '#') + ".");
}

// Row 4 is read from G to A, so G4 comes before A4; B5 lies right of the start and is passed over.
TEST_F(GridSearch, UpwardsStartsLeftOfTheCurrentCellAndGoesOnInTheRowAbove) {
  set_cell_text(7, 4, "word");
  set_cell_text(2, 5, "word");
  set_cell_text(1, 4, "word");
  start_at(1, 5);
  search_word.set("word");
  search_up();
  expect_at(7, 4);
  search_up();
  expect_at(1, 4);
}

// B3 alone holds the word. Two searches start on it, A10 is already past it going down and C2
// going up, so each has to fail and leave the cursor where it was.
TEST_F(GridSearch, NeverWrapsAndNeverExaminesTheCurrentCell) {
  set_cell_text(2, 3, "only");
  const struct {
    int col, row;
    void (*search)();
  } cases[] = {{2, 3, search_down}, {2, 3, search_up}, {1, 10, search_down}, {3, 2, search_up}};
  for (const auto &c : cases) {
    start_at(c.col, c.row);
    search_word.set("only");
    c.search();
    expect_at(c.col, c.row);
    EXPECT_TRUE(reported_not_found()) << c.col << c.row;
  }
}

TEST_F(GridSearch, MatchesTheStoredTextExactlyAndOnlyAtCharacterBoundaries) {
  const struct {
    std::string text, word;
    bool found;
  } cases[] = {
      {"+A1+B1", "+A1", true},      // the formula's text, not what it shows
      {"Total", "total", false},    // case counts
      {"ＡＢ"_sj, "AB", false},     // full-width is not half-width
      {"x表"_sj, "\\", false},      // 表 is 95h 5Ch
      {"表"_sj + "\\", "\\", true}, // a "\" of its own
      {"Ａ"_sj, "\x60", false},     // Ａ's second byte is "`"
      {"ab", "", false},            // an empty word matches nothing
  };
  for (const auto &c : cases) {
    reset_sheet();
    set_cell_text(4, 9, c.text);
    start_at(1, 1);
    search_word.set(c.word);
    search_down();
    EXPECT_EQ(app.current_row == 9 && app.current_col == 4, c.found) << c.word;
    EXPECT_EQ(reported_not_found(), !c.found) << c.word;
  }
}

TEST(GridSearchPrompt, PromptsRepeatAndKeepTheWordWhenCancelled) {
  // This leaves foo in A1, A5 and A9 with the cursor on A1, so the first search down skips A1 and
  // lands on row 5. A later prompt opens holding the last word: two backspaces leave "f", and "oo"
  // completes it again.
  const char *data = "<Enter>foo<Enter>J5<Enter><Enter>foo<Enter>J9<Enter><Enter>foo<Enter>A";
  const struct {
    const char *script;
    int row;
  } cases[] = {
      {"Ffoo<Enter>", 5},
      {"<A-Down>foo<Enter>", 5},
      {"Ffoo<Enter><S-Down>", 9},
      {"Ffoo<Enter><S-Down><S-Up>", 5},
      {"Ffoo<Enter>J20<Enter>B<BS><BS>oo<Enter>", 9},
      {"Ffoo<Enter>J20<Enter><A-Up><Enter>", 9}, // 実行 alone takes the last word
      {"Ffoo<Enter>Fbar<Esc><S-Down>", 9},       // a cancelled prompt keeps the word
      {"<S-Down>", 1},                           // no word yet
  };
  for (const auto &c : cases) {
    Scenario s;
    s.run(std::string(data) + c.script);
    EXPECT_EQ(app.current_row, c.row) << c.script;
  }
}

TEST(GridSearchPrompt, ShowsTheArrowAndTheLastWord) {
  const struct {
    const char *search, *script;
    std::string prompt;
    // The prompt takes 2 + 2 + 9 = 13 bytes, so the cursor is in column 14 after an empty word and
    // in column 15 after the remembered x.
    int cursor_position;
  } cases[] = {
      {"down after a search for x", "Fx<Enter>F", "  \x81\xAB" + "検索語?＞"_sj + "x", 15},
      {"up, the first", "B", "  \x81\xAA" + "検索語?＞"_sj, 14},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.search);
    Scenario s;
    s.run(c.script);
    EXPECT_EQ(s.bytes(24).substr(0, c.prompt.size()), c.prompt);
    EXPECT_EQ(s.console.cursor_position(), c.cursor_position);
  }
}

TEST(GridSearchPrompt, NotFoundStaysBesideAPendingCopyPrompt) {
  Scenario s;
  s.run("Fnothing<Enter>C<S-Down>");
  // Prompt and question take 13 bytes and the report the last 9, which leaves 58 blanks between
  // them. Only the question and the report are unhighlighted: 6 + 7 + 58 + 9 = 80.
  EXPECT_EQ(rtrim(s.message_line()), "  A1＞複写先?" + std::string(58, ' ') + "該当なし!");
  EXPECT_EQ(s.attrs(24),
            "######" + std::string(7, '.') + std::string(58, '#') + std::string(9, '.'));
}
