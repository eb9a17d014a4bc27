// The main loop, the main menu and the exit sequence, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

// A command that runs out of memory (the selector entering a directory too large to list) is
// refused with a message until a key; the sheet is kept, the directory is the one the command
// started in, and the next command works as ever.
TEST(MainLoop, ACommandThatRunsOutOfMemoryIsRefusedAndTheSheetKept) {
  Scenario s;
  std::filesystem::create_directory(s.root() / "HUGE");
  s.host.directories_too_large = {s.root() / "HUGE"};
  s.host.env["MDELAY"] = "1";
  // The message line each time a key is asked for.
  struct Watch {
    Scenario &s;
    std::vector<std::string> lines;
  } watch{s, {}};
  s.keys.before_key_context = &watch;
  s.keys.before_key = [](void *context) {
    auto *w = static_cast<Watch *>(context);
    w->lines.push_back(rtrim(w->s.message_line()));
  };
  s.run("<Enter>kept<Enter><Esc>FR<Enter> <Esc>FSKEPT.TXT<Enter>");
  EXPECT_NE(std::find(watch.lines.begin(), watch.lines.end(), "メモリが足りません。"),
            watch.lines.end());
  EXPECT_EQ(rtrim(s.line(2)).substr(0, 8), "  1kept ");
  EXPECT_EQ(s.read_file("KEPT.TXT").substr(0, 6), "kept\r\n");
}
