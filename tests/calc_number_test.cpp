// parse_number, format_number and format_number_right.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "calc/number.h"
#include "core/sjis.h"

namespace {

struct ParseCase {
  std::string text;
  int32_t value;
  bool valid;
};

TEST(ParseNumber, ReadsHalfAndFullWidthDigitsAndALeadingMinus) {
  // Too many digits do not make a text invalid; the value wraps modulo 2^32. 2147483648 becomes
  // INT_MIN, and 99999999999 less 23 times 4294967296 leaves 1215752191.
  const ParseCase cases[] = {
      {"123", 123, true},
      {"007", 7, true},
      {"-45", -45, true},
      {"0", 0, true},
      {"-0", 0, true},
      {"１２３"_sj, 123, true},
      {"1２3"_sj, 123, true},
      {"－７"_sj, -7, true},
      {"-１２"_sj, -12, true},
      {"－12"_sj, -12, true},
      {"2147483647", INT_MAX, true},
      {"-2147483648", INT_MIN, true},
      {"2147483648", INT_MIN, true},
      {"4294967295", -1, true},
      {"4294967296", 0, true},
      {"99999999999", 1215752191, true},
  };
  for (const auto &c : cases) {
    ParsedNumber n = parse_number(c.text);
    EXPECT_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.valid, c.valid) << c.text;
  }
}

TEST(ParseNumber, AnythingButDigitsAfterTheMinusGivesZeroAndInvalid) {
  // The digits read before a bad character are discarded, so "12abc" gives 0, not 12. "\x82\x4E"
  // and "\x82\x59" are the codes just before and just after the full-width digits in Shift-JIS,
  // which pins both ends of that range.
  const std::string texts[] = {"",     "-",     "－"_sj, "+5",      " 5",        "5 ",
                               "1.5",  "1,000", "--5",   "-－5"_sj, "１－２"_sj, "12abc",
                               "\x82", "5\x82", "1-2",   "５Ａ"_sj, "\x82\x4E",  "\x82\x59"};
  for (const auto &t : texts) {
    ParsedNumber n = parse_number(t);
    EXPECT_EQ(n.value, 0) << t;
    EXPECT_FALSE(n.valid) << t;
  }
}

TEST(FormatNumber, WritesTheWholeRangeWithoutLeadingZeros) {
  // INT_MIN is the edge case: its positive counterpart does not fit in 32 bits.
  const std::pair<int32_t, std::string> cases[] = {
      {0, "0"},
      {42, "42"},
      {-7, "-7"},
      {-1, "-1"},
      {10, "10"},
      {-100, "-100"},
      {INT_MAX, "2147483647"},
      {INT_MIN, "-2147483648"},
  };
  for (const auto &[value, text] : cases) EXPECT_EQ(format_number(value), text) << value;
}

TEST(FormatNumber, RoundTripsThroughParseNumber) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937 random(1234);
  std::uniform_int_distribution<int32_t> any(INT_MIN, INT_MAX);
  for (int i = 0; i < 10000; ++i) {
    int32_t v = any(random);
    ParsedNumber n = parse_number(format_number(v));
    // Checked before the value, because an invalid parse also returns 0 and would pass for v = 0.
    // ASSERT stops at the first mismatch instead of reporting thousands.
    ASSERT_TRUE(n.valid) << v;
    ASSERT_EQ(n.value, v);
  }
}

TEST(FormatNumberRight, PadsInFrontOrKeepsTheLastCharacters) {
  struct Case {
    int32_t value;
    int width;
    std::string text;
  };
  // Cutting takes characters from the front, the sign included, so -123 in width 3 reads "123".
  // INT_MIN needs exactly 11 characters; a width of zero or less gives the empty text.
  const Case cases[] = {
      {150, 3, "150"},
      {7, 3, "  7"},
      {5, 3, "  5"},
      {1234, 3, "234"},
      {-123, 3, "123"},
      {-5, 3, " -5"},
      {0, 1, "0"},
      {INT_MIN, 12, " -2147483648"},
      {INT_MIN, 11, "-2147483648"},
      {42, 0, ""},
      {42, -3, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(format_number_right(c.value, c.width), c.text) << c.value << " in " << c.width;
}

} // namespace
