// The settings end with "設定完了" on the message line; the menus called on their own, so that
// the confirmation is still on the screen when they return.
#include <gtest/gtest.h>

#include "core/sheet.h"
#include "menus/menus.h"
#include "tests/support/console_fixture.h"

namespace {

class SettingsConfirmation : public ConsoleFixture {
protected:
  SettingsConfirmation() { reset_sheet(); }
};

} // namespace

TEST_F(SettingsConfirmation, EverySettingConfirmsAndReturnsToTheWorksheet) {
  struct Case {
    const char *keys;
    int env_item;
  };
  const Case cases[] = {{"CN", 1}, {"CY", 1}, {"D1", 3}, {"D<Enter>", 3}, {"OY", 4}, {"ON", 4}};
  for (const auto &c : cases) {
    type(c.keys);
    EXPECT_EQ(environment_menu(), MenuOutcome::Completed) << c.keys;
    EXPECT_EQ(rtrimmed(24), "  設定完了") << c.keys;
    EXPECT_EQ(app.env_menu_item, c.env_item) << c.keys;
    EXPECT_EQ(app.main_menu_item, 3) << c.keys;
  }
}

TEST_F(SettingsConfirmation, CalculationOffChosenWhileOffStillConfirms) {
  app.calc_mode = false;
  type("CN");
  EXPECT_EQ(environment_menu(), MenuOutcome::Completed);
  EXPECT_FALSE(app.calc_mode);
  EXPECT_EQ(rtrimmed(24), "  設定完了");
}

TEST_F(SettingsConfirmation, CalculationOnChosenWhileOnAsksNothingAboutInvalidFormulas) {
  set_cell_text(1, 1, "+A0");
  type("CY"); // a clean-up question would ask for a key the script does not have
  environment_menu();
  EXPECT_TRUE(app.calc_mode);
  EXPECT_EQ(rtrimmed(24), "  設定完了");
}

TEST_F(SettingsConfirmation, CancelledMenusBringTheMainMenuBack) {
  for (const char *script : {"<Esc>", "C<Esc>", "D<C-c>", "O<Esc>", "R<Esc>"}) {
    type(script);
    EXPECT_EQ(environment_menu(), MenuOutcome::MenuAgain) << script;
    EXPECT_EQ(app.main_menu_item, 3) << script;
  }
  for (auto menu : {file_menu, quit_menu}) {
    type("<Esc>");
    EXPECT_EQ(menu(), MenuOutcome::MenuAgain);
  }
}
