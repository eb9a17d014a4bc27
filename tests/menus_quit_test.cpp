// The quit menu: [Q] quits, [W] quits only when the save completed.
#include <gtest/gtest.h>

#include "core/sheet.h"
#include "menus/menus.h"
#include "tests/support/console_fixture.h"
#include "tests/support/scenario.h"

namespace {

class QuitMenu : public ConsoleFixture {
protected:
  QuitMenu() { reset_sheet(); }
};

} // namespace

TEST_F(QuitMenu, SaveThatDoesNotCompleteKeepsTheProgramRunning) {
  type("W<Esc>"); // the escape key cancels a file name prompt if the save asks for one
  quit_menu();
  EXPECT_FALSE(app.quit_requested);
  EXPECT_EQ(app.last_key, 0);
  EXPECT_EQ(app.main_menu_item, 4);
}

TEST_F(QuitMenu, QuitWithoutSavingRequestsTheEnd) {
  for (const char *keys : {"Q", "q", "<Right><Enter>"}) {
    app.quit_requested = false;
    type(keys);
    quit_menu();
    EXPECT_TRUE(app.quit_requested) << keys;
  }
}

TEST_F(QuitMenu, AlwaysOpensOnSave) {
  type("<Right><Esc>");
  quit_menu();
  type("");
  EXPECT_THROW(quit_menu(), ScriptExhausted);
  EXPECT_EQ(console.cursor_position(), 11);
}

TEST(QuitMenuScenario, CancelledSaveBringsTheMainMenuBackOnQuit) {
  Scenario s;
  EXPECT_EQ(s.run("<Esc>QW<Esc>"), -1);
  EXPECT_EQ(rtrim(s.line(24)), "  ﾒﾆｭｰ   [W]ﾜｰｸｼｰﾄ  [F]ﾌｧｲﾙ  [E]環境  [Q]終了");
  EXPECT_EQ(s.console.cursor_position(), 40);
}
