// The menu chooser: its items read from the menu text, wrap-around, letter keys in lower case,
// 実行 on the selected item.
#include "tests/support/console_fixture.h"
#include "tests/support/scenario.h"

class Chooser : public ConsoleFixture {
protected:
  const std::string text = "  Menu   [W]Sheet  [F]File  [E]Env  [Q]End";
  std::optional<KeyCode> choose(std::string_view script, size_t last, int start) {
    type(script);
    std::vector<ChooserItem> items = menu_items(text);
    return choose_item(std::span(items).first(last), start);
  }
};

TEST_F(Chooser, ItemsAreTheBracketedLettersOfTheText) {
  struct Case {
    std::string text;
    int position;
    std::vector<std::pair<int, KeyCode>> items;
  } cases[] = {
      {"  Menu   [W]Sheet  [F]File  [E]Env  [Q]End",
       1,
       {{11, 'W'}, {21, 'F'}, {30, 'E'}, {38, 'Q'}}},
      {"   [Y]x  [N]y", 13, {{17, 'Y'}, {23, 'N'}}},
      {"no items [] [ab] [", 1, {}},
      // A double-byte character whose second byte is "[" starts no item.
      {"\x83[Y]  [N]", 1, {{8, 'N'}}},
      {"  ﾃﾞｰﾀ出力形式   [1]\"値\",\"字\"  [2]値,字  [3]値,\"字\""_sj,
       1,
       {{19, '1'}, {33, '2'}, {43, '3'}}},
  };
  for (const auto &c : cases) {
    std::vector<std::pair<int, KeyCode>> found;
    for (const ChooserItem &item : menu_items(c.text, c.position))
      found.emplace_back(item.position, item.key);
    EXPECT_EQ(found, c.items) << c.text;
  }
}

TEST_F(Chooser, PicksByEnterLetterOrCancel) {
  struct Case {
    const char *script;
    size_t last;
    int start;
    std::optional<KeyCode> expected;
  } cases[] = {
      {"<Enter>", 4, 1, 'W'},
      {"<Right><Enter>", 4, 1, 'F'},
      {"<Left><Enter>", 4, 1, 'Q'},
      {"<Right><Enter>", 4, 4, 'W'},
      {"e", 4, 1, 'E'},
      {"xq", 4, 1, 'Q'},
      {"<Esc>", 4, 2, std::nullopt},
      {"<C-c>", 4, 2, std::nullopt},
      {"<Right><Enter>", 2, 2, 'W'},
      {"<Left><Enter>", 2, 1, 'F'},
      {"qf", 2, 1, 'F'}, // a letter of no item of this menu is ignored
  };
  for (const auto &c : cases) EXPECT_EQ(choose(c.script, c.last, c.start), c.expected) << c.script;
}

TEST_F(Chooser, ShowsTheSelectionByTheTextCursorOnly) {
  message(text);
  std::string before = console.attributes(24);
  type("<Right><Right>");
  EXPECT_THROW(choose_item(menu_items(text), 1), ScriptExhausted);
  EXPECT_TRUE(console.cursor_visible());
  EXPECT_EQ(console.cursor_position(), 30);
  EXPECT_EQ(console.attributes(24), before);
  type("<Enter>");
  choose_item(menu_items(text), 1);
  EXPECT_FALSE(console.cursor_visible());
}

// The chooser's cursor stands on the letter of each question's items, as its text places them.
TEST(ChooserScenario, EachQuestionOpensOnItsLetterAndMovesToTheNext) {
  struct Case {
    const char *script;
    int opening, after_right;
  } cases[] = {
      {"D", 26, 17},                                      // "削除??   [Y]削除  [N]中止"
      {"<Ins>", 30, 21},                                  // "一行挿入!!   [Y]挿入  [N]中止"
      {"<Esc>FT", 33, 18},                                // the report's kind
      {"<Esc>FSX.TXT<Enter><Esc>FSX.TXT<Enter>", 22, 31}, // the overwrite question
      {"<Esc>EO", 14, 27},                                // a setting's choices
  };
  for (const auto &c : cases) {
    Scenario s;
    s.run(c.script);
    EXPECT_EQ(s.console.cursor_position(), c.opening) << c.script;
    Scenario t;
    t.run(std::string(c.script) + "<Right>");
    EXPECT_EQ(t.console.cursor_position(), c.after_right) << c.script;
  }
}
