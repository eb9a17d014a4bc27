// The help screen, run through the whole program.
#include <gtest/gtest.h>

#include <string>

#include "core/app_state.h"
#include "tests/support/scenario.h"

TEST(HelpScreen, ShowsItsElevenLinesByteForByteFromTheTop) {
  Scenario s;
  s.run("H");
  const std::string lines[] = {
      "",
      " ------------------ Mirovant Tabulating Assistant v2.23 ----------------------",
      "",
      " ｼﾞｬﾝﾌﾟ･････[J]   先頭ｼﾞｬﾝﾌﾟ･･[A]    ﾒﾆｭｰ･[終了][取消]   下検索･･･[F][機能+↓]"_sj,
      " ﾃﾞｰﾀ削除･･･[D]   末尾ｼﾞｬﾝﾌﾟ･･[Z]    ﾃﾞｰﾀ入力･･･[実行]   上検索･･･[B][機能+↑]"_sj,
      " ﾃﾞｰﾀ複写･･･[C]   前頁ｼﾞｬﾝﾌﾟ･･[機能＋←]or[ｼﾌﾄ＋←]      下再検索････[ｼﾌﾄ＋↓]"_sj,
      " ﾃﾞｰﾀ移動･･･[M]   次頁ｼﾞｬﾝﾌﾟ･･[機能＋→]or[ｼﾌﾄ＋→]      上再検索････[ｼﾌﾄ＋↑]"_sj,
      " 計算ﾓｰﾄﾞ･[ﾀﾌﾞ]   行挿入･･････[挿入]or[機能+I]   行削除･･[機能+削除]or[機能+D]"_sj,
      " 画面行数･･･[W]"_sj,
      "",
      " 何かキーを押して下さい"_sj,
  };
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(rtrim(s.bytes(n)), lines[n - 1]) << "line " << n;
  for (int n = 4; n <= 8; ++n) EXPECT_EQ(lines[n - 1].size(), 78u) << "line " << n;
  for (int n = 12; n <= 24; ++n) EXPECT_EQ(rtrim(s.line(n)), "") << "line " << n;
  EXPECT_EQ(s.attrs(4), std::string(80, '.'));
}

TEST(HelpScreen, PinsTheHalfAndFullWidthSigns) {
  Scenario s;
  s.run("H");
  std::string line6 = s.bytes(6);
  // Index 9 comes after one blank, four half-width bytes and the two double-byte characters of 複写.
  // Each dot is a single byte; full-width dots would take two and push the rest of the line out of
  // place.
  EXPECT_EQ(line6.substr(9, 3), "\xA5\xA5\xA5");                                  // ･ half-width
  EXPECT_NE(line6.find("[\x8B\x40\x94\x5C\x81\x7B\x81\xA9]"), std::string::npos); // [機能＋←]
  std::string line4 = s.bytes(4);
  EXPECT_NE(line4.find("[\x8B\x40\x94\x5C+\x81\xAB]"), std::string::npos); // [機能+↓]
}

TEST(HelpScreen, AnyKeyReturnsToTheWorksheetWithoutTheMenu) {
  // At the worksheet Esc and F10 open the menu, so the help screen has to use up the key that ends
  // it. 日 arrives as two bytes, and the second must not be left over as worksheet input.
  for (const char *key : {"x", "<Esc>", "<Enter>", "<F10>", "<Up>", "日"}) {
    Scenario s;
    s.run(std::string("H") + key);
    EXPECT_EQ(rtrim(s.line(24)), "  A1＞") << key;
  }
}

TEST(HelpScreen, KeyLegendIsLeftAlone) {
  Scenario s;
  s.run("H");
  EXPECT_EQ(s.console.key_legend(), " [H]ﾍﾙﾌﾟ"_sj);
}

TEST(HelpScreen, TheWorksheetComesBackAsItWas) {
  const std::string moves = "<Enter>abc<Enter><Down><Right>";
  Scenario before;
  before.run(moves);
  Scenario s;
  // Both runs make the same moves, so any difference between the screens comes from opening the
  // help screen or from the Esc that closes it.
  s.run(moves + "H<Esc>");
  EXPECT_EQ(s.screen(), before.screen());
}
