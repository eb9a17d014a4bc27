// The line editor: the 40-byte limit, cursor keys, deletion, insertion, cancelling, OAK reset.
#include "tests/support/console_fixture.h"

class LineEditor : public ConsoleFixture {
protected:
  // Edits initial from position 7 with the script; returns the input buffer.
  std::string edit(std::string_view initial, std::string_view script, bool *cancelled = nullptr) {
    type(script);
    bool c = edit_line(initial, 7);
    if (cancelled) *cancelled = c;
    return app.input_buffer.str();
  }
};

TEST_F(LineEditor, KeysActOnTheTwoPartsAroundTheCursor) {
  struct Case {
    const char *initial, *script, *expected;
  } cases[] = {
      {"", "abc<Enter>", "abc"},
      {"abc", "<Left>x<Enter>", "abxc"},
      {"abc", "<Left><Left><BS><Enter>", "bc"},
      {"abc", "<Left><Left><Del><Enter>", "ac"},
      {"abc", "<Left><Ins><Enter>", "ab c"},
      {"abc", "<Left><Left><Left><Left>x<Enter>", "xabc"}, // ← at the start does nothing
      {"abc", "<Del><Right>x<Enter>", "abcx"},             // 削除 and → at the end do nothing
      {"ab", "<Tab><Up><Down>c<Enter>", "abc"},            // ﾀﾌﾞ, ↑, ↓ are ignored
      {"日本", "<Left>x<Enter>", "日x本"},                 // a double-byte character is one
      {"", "<F1><End><PgUp><Enter>", "HZ6"},               // translated keys type their codes
  };
  for (const auto &c : cases)
    EXPECT_EQ(edit(sjis::from_utf8(c.initial), c.script), sjis::from_utf8(c.expected))
        << c.initial << " " << c.script;
}

std::string repeat(std::string_view key, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += key;
  return out;
}

TEST_F(LineEditor, FortyBytesAtTheEndAndInTheMiddle) {
  std::string full(40, 'a');
  EXPECT_EQ(edit(full, "x<Enter>"), full);
  EXPECT_EQ(edit(full + "", repeat("<Left>", 40) + "x<Enter>"), "x" + std::string(39, 'a'));
  std::string mixed = std::string(38, 'a') + "bc";
  EXPECT_EQ(edit(mixed, repeat("<Left>", 3) + "x<Enter>"), std::string(37, 'a') + "xab");
}

TEST_F(LineEditor, ADoubleByteCharacterAtThirtyNineBytesIsDroppedWhole) {
  std::string text(39, 'a');
  EXPECT_EQ(edit(text, "日<Enter>"), text);
  // After its first byte alone the line holds 40 bytes, the lead byte shown by itself.
  keys.type_keys({{{0, 0, 0x93}, 0}});
  EXPECT_THROW(edit_line(text, 7), ScriptExhausted);
  EXPECT_EQ(console.bytes(24).substr(6, 41), text + "\x93 ");
}

TEST_F(LineEditor, ShowsTheTextHighlightedAndPlacesTheCursor) {
  type("<Left>");
  EXPECT_THROW(edit_line("abc", 14), ScriptExhausted);
  EXPECT_EQ(rtrimmed(24).substr(13), "abc");
  EXPECT_EQ(console.attributes(24).substr(13), std::string(80 - 13, '#'));
  EXPECT_TRUE(console.cursor_visible());
  EXPECT_EQ(console.cursor_position(), 14 + 2);
}

TEST_F(LineEditor, CancelKeepsTheTextInTheInputBuffer) {
  bool cancelled = false;
  EXPECT_EQ(edit("abc", "d<Esc>", &cancelled), "abcd");
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(edit("abc", "<C-c>", &cancelled), "abc");
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(edit("abc", "<Enter>", &cancelled), "abc");
  EXPECT_FALSE(cancelled);
  EXPECT_FALSE(console.cursor_visible());
}

TEST_F(LineEditor, OakModeIsResetOnlyWhenOakControlIsOn) {
  struct Case {
    uint8_t before, after;
  } cases[] = {{0x00, 0x03}, {0x84, 0x04}, {0x85, 0x03}, {0xFF, 0x7B}, {0x0C, 0x0C}};
  for (const auto &c : cases) {
    oak_mode = c.before;
    edit("", "<Enter>");
    EXPECT_EQ(oak_mode, c.after) << int(c.before);
  }
  app.oak_control = false;
  oak_service_calls = 0;
  edit("", "<Enter>");
  EXPECT_EQ(oak_service_calls, 0);
}
