// The menus' texts: the environment menu made from the settings table, and each setting's
// choices in its own menu.
#include <gtest/gtest.h>

#include "console/device.h"
#include "console/keys.h"
#include "menus/menus.h"
#include "menus/settings.h"

TEST(MenuTable, TheEnvironmentMenuListsTheSettingsInTheirOrder) {
  std::string letters;
  for (const Setting &s : settings()) letters += static_cast<char>(s.letter);
  EXPECT_EQ(letters, "CRDO");
  for (const Setting &s : settings()) {
    EXPECT_EQ(s.choices.empty(), s.procedure != nullptr) << s.letter;
    if (!s.choices.empty()) { EXPECT_GE(menu_items(s.choices).size(), 2u) << s.letter; }
  }
}

TEST(MenuTable, OutputFormatTextHoldsItsOwnQuotes) {
  EXPECT_EQ(settings()[2].choices,
            "  \xC3\xDE\xB0\xC0\x8F\x6F\x97\xCD\x8C\x60\x8E\xAE   [1]\"\x92\x6C\",\"\x8E\x9A\"  "
            "[2]\x92\x6C,\x8E\x9A  [3]\x92\x6C,\"\x8E\x9A\"");
}

// The message line is one screen line: a menu longer than it would lose its last items. A
// Shift-JIS text takes as many columns as it has bytes.
TEST(MenuTable, EveryMenuLineFitsTheScreenWidth) {
  EXPECT_LE(environment_menu_text().size(), size_t(SCREEN_WIDTH)) << "the environment menu";
  for (const Setting &s : settings())
    EXPECT_LE(s.choices.size(), size_t(SCREEN_WIDTH)) << "the menu of " << char(s.letter);
}
