// The menu chooser: wrap-around, letter keys in lower case, 実行 on the selected item.
#include "tests/support/console_fixture.h"

class Chooser : public ConsoleFixture {
protected:
  const int positions[4] = {11, 22, 31, 40};
  const KeyCode letters[4] = {'W', 'F', 'E', 'Q'};
  KeyCode choose(std::string_view script, int first, int last, int start) {
    type(script);
    choose_item(first, last, start, 24, positions, letters);
    return app.last_key;
  }
};

TEST_F(Chooser, PicksByEnterLetterOrCancel) {
  struct Case {
    const char *script;
    int last, start;
    KeyCode expected;
  } cases[] = {
      {"<Enter>", 4, 1, 'W'},
      {"<Right><Enter>", 4, 1, 'F'},
      {"<Left><Enter>", 4, 1, 'Q'},
      {"<Right><Enter>", 4, 4, 'W'},
      {"e", 4, 1, 'E'},
      {"xq", 4, 1, 'Q'},
      {"<Esc>", 4, 2, 27},
      {"<C-c>", 4, 2, 3},
      {"<Right><Enter>", 2, 2, 'W'},
      {"<Left><Enter>", 2, 1, 'F'},
  };
  for (const auto &c : cases)
    EXPECT_EQ(choose(c.script, 1, c.last, c.start), c.expected) << c.script;
}

TEST_F(Chooser, ShowsTheSelectionByTheTextCursorOnly) {
  message("menu");
  std::string before = console.attributes(24);
  type("<Right><Right>");
  EXPECT_THROW(choose_item(1, 4, 1, 24, positions, letters), ScriptExhausted);
  EXPECT_TRUE(console.cursor_visible());
  EXPECT_EQ(console.cursor_position(), 31);
  EXPECT_EQ(console.attributes(24), before);
  type("<Enter>");
  choose_item(1, 4, 1, 24, positions, letters);
  EXPECT_FALSE(console.cursor_visible());
}
