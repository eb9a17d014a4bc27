// StrVar's capacity rule and its character operations over Shift-JIS.
#include <gtest/gtest.h>

#include "core/strvar.h"

TEST(StrVar, RefusesWhatDoesNotFit) {
  StrVar<4> s;
  EXPECT_TRUE(s.set("abc"));
  // Five bytes against a capacity of four: the refused call leaves the earlier text as it was.
  EXPECT_FALSE(s.set("abcde"));
  EXPECT_EQ(s.view(), "abc");
  // All or nothing: 3 + 2 bytes exceed 4, so not even the x that would fit is added.
  EXPECT_FALSE(s.append("xy"));
  EXPECT_EQ(s.view(), "abc");
  EXPECT_TRUE(s.append("x"));
  EXPECT_EQ(s.view(), "abcx");
}

TEST(StrVar, CharacterOperationsNeverSplitADoubleByteCharacter) {
  StrVar<40> s;
  s.set("a日本b"_sj);
  // Four characters in six bytes, since each kanji takes two.
  EXPECT_EQ(s.char_count(), 4u);
  EXPECT_EQ(s.take_first(2), "a日"_sj);
  EXPECT_EQ(s.last_char(), "b");
  s.drop_last(2);
  EXPECT_EQ(s.view(), "a日"_sj);
  s.drop_first(1);
  EXPECT_EQ(s.view(), "日"_sj);
}

TEST(StrVar, FindReturnsCharacterPositionAndNeverMatchesASecondByte) {
  StrVar<40> s;
  s.set("x表y"_sj); // 表 is 95h 5Ch: its second byte is a backslash
  // Positions count characters from 1, so y is 3 although it is the fourth byte; 0 means not
  // found.
  EXPECT_EQ(s.find("y"), 3u);
  EXPECT_EQ(s.find("\\"), 0u);
  EXPECT_EQ(s.find(""), 0u);
  EXPECT_EQ(s.find("z"), 0u);
}

TEST(StrVar, ALeadByteAtTheEndIsOneCharacter) {
  StrVar<8> s;
  s.set("ab\x88");
  EXPECT_EQ(s.char_count(), 3u);
  EXPECT_EQ(s.last_char(), "\x88");
}
