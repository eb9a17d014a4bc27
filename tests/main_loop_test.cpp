// The main loop, the main menu and the exit sequence, headless.
#include <gtest/gtest.h>

#include "core/app_state.h"
#include "tests/support/scenario.h"

TEST(MainLoop, ShowsTheCurrentCellAndTheKeyLegend) {
  Scenario s;
  // The script runs out while the program still waits for a key, which gives -1; quitting gives
  // the exit code instead.
  EXPECT_EQ(s.run(""), -1);
  EXPECT_EQ(rtrim(s.line(24)), "  A1＞");
  EXPECT_EQ(s.attrs(24), std::string(80, '#'));
  EXPECT_EQ(s.console.key_legend(), " [H]ﾍﾙﾌﾟ"_sj);
  EXPECT_FALSE(s.console.cursor_visible());
}

TEST(MainLoop, EscapeOpensTheMainMenuWithTheCursorOnW) {
  Scenario s;
  s.run("<Esc>");
  EXPECT_EQ(rtrim(s.line(24)), "  ﾒﾆｭｰ   [W]ﾜｰｸｼｰﾄ  [F]ﾌｧｲﾙ  [E]環境  [Q]終了");
  EXPECT_TRUE(s.console.cursor_visible());
  EXPECT_EQ(s.console.cursor_line(), 24);
  // The cursor marks the letter, not the bracket: two blanks, four half-width characters, three
  // blanks and "[" put W in column 11.
  EXPECT_EQ(s.console.cursor_position(), 11);
}

TEST(MainLoop, MenuCursorFollowsTheArrows) {
  Scenario s;
  s.run("<Esc><Right>");
  EXPECT_EQ(s.console.cursor_position(), 22);
}

TEST(MainLoop, EscapeAtTheMenuReturnsToTheWorksheet) {
  Scenario s;
  s.run("<Esc><Esc>");
  EXPECT_EQ(rtrim(s.line(24)), "  A1＞");
  EXPECT_FALSE(s.console.cursor_visible());
}

TEST(MainLoop, CtrlCAndF10OpenTheMenuToo) {
  for (const char *key : {"<C-c>", "<F10>"}) {
    Scenario s;
    s.run(key);
    EXPECT_EQ(rtrim(s.line(24)), "  ﾒﾆｭｰ   [W]ﾜｰｸｼｰﾄ  [F]ﾌｧｲﾙ  [E]環境  [Q]終了") << key;
  }
}

TEST(MainLoop, QuitWithoutSavingEndsWithExitCodeZeroAndAClearedScreen) {
  Scenario s;
  // The first Q picks the quit item of the main menu, the second the item of the quit menu that
  // ends the program.
  EXPECT_EQ(s.run("<Esc>QQ"), 0);
  for (int line = 1; line <= 24; ++line) EXPECT_EQ(rtrim(s.line(line)), "") << line;
  EXPECT_EQ(s.console.key_legend(), std::string(60, ' '));
  EXPECT_TRUE(s.console.cursor_visible());
}

TEST(MainLoop, QuitMenuChosenWithArrowsAndEnter) {
  Scenario s;
  // The letter works in lower case too, and in the quit menu Right and Enter end the program as
  // the second Q does.
  EXPECT_EQ(s.run("<Esc><Left>q<Right><Enter>"), 0);
}
