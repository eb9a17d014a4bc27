// The display text of a cell: numbers and results right-aligned, labels left-aligned and cut at
// a whole character, always exactly the column width.
#include <gtest/gtest.h>

#include "calc_fixture.h"
#include "core/sjis.h"

namespace {

struct DisplayCase {
  std::string text;
  int width;
  bool calc_mode;
  std::string shown;
};

class DisplayText : public CalcTest {};

TEST_F(DisplayText, RulesAAndB) {
  const DisplayCase cases[] = {
      {"123", 10, true, "       123"},
      {"-5", 10, true, "        -5"},
      {"1.5", 10, true, "       1.5"},
      {"12345678901", 10, true, "**********"},
      {"1234567890", 10, true, "1234567890"},
      {"", 10, true, "          "},
      {"abc", 10, true, "abc       "},
      {"-A1", 10, true, "-A1       "},
      {"+7/2", 10, true, "       3.5"},
      {"+7/2", 10, false, "+7/2      "},
      {"@SUM(A1..A3)", 10, false, "@SUM(A1..A"},
      {"+7/2", 3, true, "3.5"},
      {"+7/2", 2, true, "**"},
      {"日本語"_sj, 3, true, "日 "_sj},
      {"a日本"_sj, 3, true, "a日"_sj},
      {"1234", 3, true, "***"},
      {"日本"_sj, 1, true, " "},
      {"ab", 1, true, "a"},
      {"ｱｲｳｴｵ"_sj, 3, true, "ｱｲｳ"_sj},
      {"ab\x82", 10, true, "ab\x82       "},
      {"abc\x82", 4, true, "abc\x82"},
      {std::string(40, 'x'), 40, true, std::string(40, 'x')},
      {std::string(40, '9'), 40, true, std::string(40, '9')},
  };
  for (const auto &c : cases) {
    fresh_sheet();
    app.calc_mode = c.calc_mode;
    set_column_width(2, c.width);
    put("B1", c.text);
    EXPECT_EQ(shown("B1"), c.shown) << c.text << " in " << c.width;
  }
}

TEST_F(DisplayText, AResultTooLongForTheColumnIsAsterisks) {
  put("A1", "-2147483648");
  put("B1", "+A1");
  EXPECT_EQ(shown("B1"), "**********");
  EXPECT_EQ(value("B1"), INT32_MIN);
}

// Showing a cell never asks anything: the clean-up belongs to the recalculation.
TEST_F(DisplayText, AnInvalidFormulaShowsNothingAndStays) {
  put("B1", "+A1+B1+C1");
  EXPECT_EQ(shown("B1"), "");
  EXPECT_EQ(text("B1"), "+A1+B1+C1");
  EXPECT_EQ(console.text(24), std::string(80, ' '));
}

// Widths from a file outside 1..40 never write outside the text: they count as 1 or 40.
TEST_F(DisplayText, WidthsOutOfRangeAreTakenAsTheNearestBound) {
  const std::pair<int, size_t> cases[] = {{0, 1}, {-7, 1}, {41, 40}, {1000000, 40}};
  const std::string texts[] = {"abc", "12", "+7/2", std::string(40, 'y'), "日本語"_sj};
  for (const auto &[width, length] : cases) {
    set_column_width(1, width);
    for (const auto &t : texts) {
      put("A1", t);
      EXPECT_EQ(shown("A1").size(), length) << t << " in " << width;
    }
  }
}

} // namespace
