// Key reads: the translation table, the modifier bits, discarding, upper case, the DOS console
// input, and the key-script notation.
#include "tests/support/console_fixture.h"

class Keys : public ConsoleFixture {};

TEST_F(Keys, TranslatedKeysGiveTheirCodesAndDiscardWhatWaits) {
  struct Case {
    int number;
    KeyCode code;
  } cases[] = {{15, 8},   {16, 24},  {72, 9},   {75, 23},  {91, 67},  {93, 72},
               {94, 54},  {95, 55},  {96, 77},  {97, 67},  {98, 67},  {99, 54},
               {100, 74}, {101, 55}, {102, 90}, {105, 77}, {113, 23}, {114, 3}};
  for (const auto &c : cases) {
    keys.type_keys({{{c.number, 0x04, 'q'}, 0}});
    int discards = keys.discards();
    EXPECT_EQ(read_key(), c.code) << c.number;
    EXPECT_EQ(app.shift_state, 0x04);
    EXPECT_EQ(keys.discards(), discards + 1);
  }
}

TEST_F(Keys, OrdinaryKeysKeepTheirCodeAndDiscardNothing) {
  type("a");
  EXPECT_EQ(read_key(), 'a');
  EXPECT_EQ(keys.discards(), 0);
  type("a");
  EXPECT_EQ(read_key_upper(), 'A');
  EXPECT_EQ(app.last_key, 'A');
  type("j");
  EXPECT_EQ(read_command_key(), 'J');
  EXPECT_EQ(keys.discards(), 1);
}

// デ is 83h 66h: its second byte is "f", which upper-casing would make "F". A lead byte that a
// discard cut from its second byte leaves the next key a character of its own.
TEST_F(Keys, UpperCasingNeverTouchesASecondByte) {
  type("aデbｱ表z");
  for (int expected : {int{'A'}, 0x83, 0x66, int{'B'}, 0xB1, 0x95, 0x5C, int{'Z'}})
    EXPECT_EQ(read_key_upper(), expected);
  type("<Esc>");
  read_key_upper();
  keys.type_keys({{{0, 0, 0x83}, 0}});
  EXPECT_EQ(read_command_key(), 0x83);
  type("f");
  EXPECT_EQ(read_key_upper(), 'F');
}

TEST_F(Keys, ConsoleInputCombinesDoubleByteAndReadsSpecialKeysAsEscape) {
  type("日");
  EXPECT_EQ(wait_any_key(), 0x93FA);
  type("<PgDn>");
  EXPECT_EQ(wait_any_key(), 27);
  type("<Del>");
  EXPECT_EQ(wait_any_key(), 27);
  type("ab<Esc>x<Enter>");
  wait_enter_key();
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST(KeyScript, RoundTrips) {
  const char *scripts[] = {"<Esc>FS", "+B1*2<Enter>", "<S-Down><A-Up><A-d><A-i><Resize:40>",
                           "日本語<lt>x", "<F10><C-c><BS><Tab><Ins><Del><A-Del><PgUp><PgDn>"};
  for (const char *s : scripts) EXPECT_EQ(format_key_script(parse_key_script(s)), s);
  EXPECT_THROW(parse_key_script("<Nope>"), std::invalid_argument);
}

// Ctrl-L (12) and Ctrl-Z (26) mean nothing at the worksheet, in menus or questions: there they
// send the screen again and stop the program. The line editor types every code, so there they
// stay text, as do the keys that carry a modifier.
TEST_F(Keys, CtrlLRepaintsAndCtrlZStopsWhereTheirCodesAreNotTyped) {
  type("<C-l>a<C-z>b");
  EXPECT_EQ(read_key(), 'a');
  EXPECT_EQ(console.repaints(), 1);
  EXPECT_EQ(read_key(), 'b');
  EXPECT_EQ(console.stops(), 1);
  keys.type_keys({{{0, 0x10, 12}, 0}});
  EXPECT_EQ(read_key(), 12);
  type("<C-l><C-z><Enter>");
  edit_line("", 7);
  EXPECT_EQ(app.input_buffer.str(), "\x0C\x1A");
  EXPECT_EQ(console.repaints(), 1);
  EXPECT_EQ(console.stops(), 1);
  type("<C-l>c");
  EXPECT_EQ(read_key(), 'c'); // the editor gave the keys back when it ended
  EXPECT_EQ(console.repaints(), 2);
}
