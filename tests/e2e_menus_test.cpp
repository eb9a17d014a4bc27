// End-to-end: the menus, the help screen and the screen lines in the real build/mta in tmux.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/tmux.h"

namespace {

const std::string MAIN_MENU = "  ﾒﾆｭｰ   [W]ﾜｰｸｼｰﾄ  [F]ﾌｧｲﾙ  [E]環境  [Q]終了";

// Each key goes out in its own send_keys call.
void press(TmuxSession &mta, int times, const std::string &key) {
  for (int i = 0; i < times; ++i) mta.send_keys({key});
}

// Polls, because the pane may still show the old screen when the call is made. The number has to
// be padded to three columns, as in " 21", and a timeout gives false.
bool row_number_on(const TmuxSession &mta, int line, const std::string &number) {
  return mta.wait_until([&] { return mta.line(line).substr(0, 3) == number; });
}

} // namespace

// While the window starts at row 1, row r stands on line r + 1. The last two lines hold the
// message line and the key legend, so 40 lines leave rows 1 to 37 and 25 lines leave rows 1 to 22.
TEST(EndToEndMenus, ResizingRedrawsTheGridWithTheCursorOnTheSameCell) {
  REQUIRE_TMUX();
  TmuxSession mta;
  ASSERT_TRUE(mta.wait_for("  A1＞", 24)) << mta.dump();
  // From row 1, 20 steps down reach row 21, which is still inside the 25-line window, so nothing
  // has scrolled before the resize.
  press(mta, 20, "Down");
  mta.send_keys({"Right"});
  ASSERT_TRUE(mta.wait_for(" B21＞", 24)) << mta.dump();
  mta.resize(80, 40);
  ASSERT_TRUE(mta.wait_for(" B21＞", 39)) << mta.dump();
  EXPECT_TRUE(mta.wait_for(" [H]ﾍﾙﾌﾟ", 40)) << mta.dump();
  // The cursor keeps its line 22; the window now reaches row 37 on line 38.
  EXPECT_TRUE(row_number_on(mta, 22, " 21")) << mta.dump();
  EXPECT_TRUE(row_number_on(mta, 38, " 37")) << mta.dump();
  mta.resize(80, 25);
  // tmux may move the old lines up as the pane shrinks: wait for the redrawn window.
  EXPECT_TRUE(row_number_on(mta, 22, " 21")) << mta.dump();
  EXPECT_TRUE(row_number_on(mta, 23, " 22")) << mta.dump();
  EXPECT_TRUE(mta.wait_for(" B21＞", 24)) << mta.dump();
  // One more step lands on row 22, the last one shown, and proves that keys are still read after
  // both resizes.
  mta.send_keys({"Down"});
  EXPECT_TRUE(mta.wait_for(" B22＞", 24)) << mta.dump();
}

TEST(EndToEndMenus, HelpScreenAndBack) {
  REQUIRE_TMUX();
  TmuxSession mta;
  ASSERT_TRUE(mta.wait_for("  A1＞", 24)) << mta.dump();
  mta.send_keys({"h"});
  ASSERT_TRUE(mta.wait_for(" 何かキーを押して下さい", 11)) << mta.dump();
  EXPECT_EQ(mta.line(2),
            " ------------------ Mirovant Tabulating Assistant v2.23 ----------------------");
  // The help screen uses up this Escape: the worksheet comes back, not the main menu.
  mta.send_keys({"Escape"});
  ASSERT_TRUE(mta.wait_for("  A1＞", 24)) << mta.dump();
  EXPECT_EQ(mta.line(2).substr(0, 3), "  1") << mta.dump();
}

TEST(EndToEndMenus, ScreenLinesKeyWithoutAToolRedraws) {
  REQUIRE_TMUX();
  TmuxOptions options;
  options.environment["COMSPEC"] = "/bin/sh";
  TmuxSession mta(options);
  ASSERT_TRUE(mta.wait_for("  A1＞", 24)) << mta.dump();
  // Off A1, a redraw that lost the cursor's place would show.
  mta.send_keys({"Down"});
  mta.send_keys({"w"});
  ASSERT_TRUE(mta.wait_for("  A2＞", 24)) << mta.dump();
  EXPECT_EQ(mta.line(3).substr(0, 3), "  2") << mta.dump();
  mta.send_keys({"Escape"});
  EXPECT_TRUE(mta.wait_for(MAIN_MENU, 24)) << mta.dump();
}

TEST(EndToEndMenus, SettingsThenSaveAndQuit) {
  REQUIRE_TMUX();
  TmuxSession mta;
  ASSERT_TRUE(mta.wait_for("  A1＞", 24)) << mta.dump();
  mta.send_keys({"Enter"});
  mta.send_text("abc");
  mta.send_keys({"Enter"});
  ASSERT_TRUE(mta.wait_for("  A1＞abc", 24)) << mta.dump();
  // Column A one wider, output format 3, then save and quit under a typed name.
  for (const char *key : {"Escape", "e", "r", "Enter", "Right", "Escape", "Escape"})
    mta.send_keys({key});
  // The two Escapes end at the main menu, so the next keys start with e and need no Escape.
  ASSERT_TRUE(mta.wait_for(MAIN_MENU, 24)) << mta.dump();
  for (const char *key : {"e", "d", "3"}) mta.send_keys({key});
  ASSERT_TRUE(mta.wait_for("  A1＞abc", 24)) << mta.dump();
  for (const char *key : {"Escape", "q", "w"}) mta.send_keys({key});
  ASSERT_TRUE(mta.wait_for("  保存ﾌｧｲﾙ?＞", 24)) << mta.dump();
  mta.send_text("OUT.TXT");
  mta.send_keys({"Enter"});
  // The file is read only after the program has ended, when its writing is over.
  auto code = mta.wait_for_exit();
  ASSERT_TRUE(code.has_value()) << mta.dump();
  EXPECT_EQ(*code, 0);
  std::ifstream in(mta.directory() / "OUT.TXT", std::ios::binary);
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_EQ(saved.str().substr(0, 5), "\"abc\"");
  // The first width is 10 plus the one Right pressed; the other six stay at 10.
  EXPECT_NE(saved.str().find(" 11 10 10 10 10 10 10\r\n"), std::string::npos) << saved.str();
}
