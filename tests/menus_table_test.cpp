// The menu table: every item's position is the place of its letter inside its brackets, so the
// chooser's cursor stands on the letter the key names.
#include <gtest/gtest.h>

#include "menus/menu_table.h"

TEST(MenuTable, EachPositionPointsAtItsKeyInsideBrackets) {
  for (MenuId id : {MenuId::File, MenuId::Environment, MenuId::CalcMode, MenuId::OutputFormat,
                    MenuId::OakControl, MenuId::Quit}) {
    const Menu &m = menu(id);
    for (int i = 0; i < m.item_count; ++i) {
      size_t at = static_cast<size_t>(m.positions[i] - 1);
      ASSERT_LT(at + 1, m.text.size()) << static_cast<int>(id);
      EXPECT_EQ(m.text[at - 1], '[') << static_cast<int>(id) << " item " << i + 1;
      EXPECT_EQ(m.text[at], static_cast<char>(m.keys[i])) << static_cast<int>(id);
      EXPECT_EQ(m.text[at + 1], ']') << static_cast<int>(id);
    }
  }
}

TEST(MenuTable, OutputFormatTextHoldsItsOwnQuotes) {
  EXPECT_EQ(menu(MenuId::OutputFormat).text,
            "  \xC3\xDE\xB0\xC0\x8F\x6F\x97\xCD\x8C\x60\x8E\xAE   [1]\"\x92\x6C\",\"\x8E\x9A\"  "
            "[2]\x92\x6C,\x8E\x9A  [3]\x92\x6C,\"\x8E\x9A\"");
}
