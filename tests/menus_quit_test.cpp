// The quit menu: [Q] quits, [W] quits only when the save completed.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/sheet.h"
#include "menus/menus.h"
#include "tests/support/console_fixture.h"
#include "tests/support/scenario.h"

namespace {

class QuitMenu : public ConsoleFixture {
protected:
  // The sheet is global and outlives a test, so each test starts by resetting it.
  QuitMenu() { reset_sheet(); }
};

} // namespace

TEST_F(QuitMenu, SaveThatDoesNotCompleteKeepsTheProgramRunning) {
  type("W<Esc>"); // the escape key cancels a file name prompt if the save asks for one
  EXPECT_EQ(quit_menu(), MenuOutcome::MenuAgain);
  // Item 4 is [Q], the fourth of the main menu, where the user was when the save fell through.
  EXPECT_EQ(app.main_menu_item, 4);
}

TEST_F(QuitMenu, QuitWithoutSavingRequestsTheEnd) {
  // The menu opens on [W], so one <Right> is enough to reach [Q].
  for (const char *script : {"Q", "q", "<Right><Enter>"}) {
    type(script);
    EXPECT_EQ(quit_menu(), MenuOutcome::Quit) << script;
  }
}

TEST_F(QuitMenu, AlwaysOpensOnSave) {
  type("<Right><Esc>");
  quit_menu();
  // The first call leaves from [Q]. With no keys, this one draws the menu and throws when it asks
  // for a key, so the cursor still stands where the menu opened: on the first item, not the one
  // last used.
  type("");
  EXPECT_THROW(quit_menu(), ScriptExhausted);
  EXPECT_EQ(console.cursor_position(), 11);
}

// Half-width kana take one column and kanji two, which puts the letter of [Q] at column 40.
const std::string MAIN_MENU = "  ﾒﾆｭｰ   [W]ﾜｰｸｼｰﾄ  [F]ﾌｧｲﾙ  [E]環境  [Q]終了";

TEST(QuitMenuScenario, SaveWithoutAFileNameAsksForOne) {
  Scenario s;
  // A run gives -1 when the keys end while the program still waits for one, and 0 when the program
  // ends by itself.
  EXPECT_EQ(s.run("<Esc>QW"), -1);
  EXPECT_EQ(rtrim(s.line(24)).substr(0, std::string("  保存ﾌｧｲﾙ?＞").size()), "  保存ﾌｧｲﾙ?＞");
}

TEST(QuitMenuScenario, CancelledFileNameBringsTheMainMenuBackOnQuit) {
  const struct {
    const char *step, *script;
    std::string line;
    int cursor_position; // 0: the cursor is hidden
  } cases[] = {
      {"the name cancelled: the main menu on [Q]", "<Esc>QW<Esc>", MAIN_MENU, 40},
      {"and the program goes on", "<Esc>QW<Esc><Esc>", "  A1＞", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.step);
    Scenario s;
    EXPECT_EQ(s.run(c.script), -1);
    EXPECT_EQ(rtrim(s.line(24)), c.line);
    EXPECT_EQ(s.console.cursor_visible(), c.cursor_position != 0);
    if (c.cursor_position) { EXPECT_EQ(s.console.cursor_position(), c.cursor_position); }
  }
}

TEST(QuitMenuScenario, SaveAndQuitWritesTheSheetAndEnds) {
  Scenario s;
  EXPECT_EQ(s.run("<Enter>12<Enter><Esc>QWKEEP.TXT<Enter>"), 0);
  std::string saved = s.read_file("KEEP.TXT");
  EXPECT_EQ(saved.substr(0, 2), "12");
  EXPECT_NE(saved.find("※列幅 10 10 10 10 10 10 10\r\n"_sj), std::string::npos);
}

TEST(QuitMenuScenario, SaveAndQuitUsesTheFileNameWithoutAsking) {
  Scenario s;
  EXPECT_EQ(s.run("<Esc>QW", "NEW.TXT"), 0);
  EXPECT_TRUE(s.exists("NEW.TXT"));
}

TEST(QuitMenuScenario, FailedSaveKeepsTheProgramRunningOnQuit) {
  Scenario s;
  // The name is accepted and only creating the file fails; the way back is the same as after a
  // cancelled name, to the main menu on [Q].
  s.host.fail_create = EACCES;
  EXPECT_EQ(s.run("<Esc>QWKEEP.TXT<Enter>"), -1);
  EXPECT_FALSE(s.exists("KEEP.TXT"));
  EXPECT_EQ(rtrim(s.line(24)), MAIN_MENU);
  EXPECT_EQ(s.console.cursor_position(), 40);
}
