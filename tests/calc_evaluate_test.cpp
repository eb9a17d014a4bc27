// Evaluation: operand values, the operators, @SUM and @AVG, validity, the rounded quotient and
// the result texts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>

#include "calc/evaluate.h"
#include "calc_fixture.h"
#include "core/sjis.h"

namespace {

using Cells = std::vector<std::pair<std::string, std::string>>;

// The formula is evaluated in F10, a cell none of the cases refers to, the cell cursor on A1.
class Evaluate : public CalcTest {
protected:
  std::optional<ResultText> evaluate(std::string_view formula) {
    put("F10", formula);
    // Column first, then row: (6, 10) is F10 and must name the cell that put has just filled.
    return evaluate_formula(6, 10);
  }
};

// text is the result as shown, stored the whole number left in F10. Rounding to tenths comes
// first, then the tenths are dropped: 199/100 shows 2.0 and stores 2, 194/100 shows 1.9 and stores
// 1.
struct ResultCase {
  Cells cells;
  std::string formula;
  std::string text;
  int32_t stored;
};

TEST_F(Evaluate, ResultsAndTheirTexts) {
  // Division and @AVG show one decimal, the other results none. Sums and products wrap at 32 bits:
  // 65536*65536 is 2^32 and gives 0. Division by zero gives 0.0. @AVG divides by the cells in the
  // range, empty ones included: 10 over A1..A4 is 2.5.
  const ResultCase cases[] = {
      {{}, "+7/2", "3.5", 3},
      {{}, "+10/4", "2.5", 2},
      {{{"A1", "5"}}, "+A1/0", "0.0", 0},
      {{{"A1", "-7"}}, "+A1/2", "-3.5", -3},
      {{{"A1", "-1"}}, "+A1/2", "-0.5", 0},
      {{{"A1", "199"}}, "+A1/100", "2.0", 2},
      {{{"A1", "196"}}, "+A1/100", "2.0", 2},
      {{{"A1", "194"}}, "+A1/100", "1.9", 1},
      {{{"A1", "-196"}}, "+A1/100", "-2.0", -2},
      {{}, "+1/21", "0.0", 0},
      {{{"A1", "1"}, {"A2", "2"}, {"A3", "2"}}, "@AVG(A1..A3)", "1.7", 1},
      {{{"A1", "2"}, {"A2", "2"}, {"A3", "2"}}, "@AVG(A1..A3)", "2.0", 2},
      {{{"A1", "10"}}, "@AVG(A1..A4)", "2.5", 2},
      {{{"B2", "-9"}}, "@AVG(B2..B2)", "-9.0", -9},
      {{{"A1", "2147483647"}}, "+A1+1", "-2147483648", INT_MIN},
      {{{"A1", "-2147483648"}}, "+A1-1", "2147483647", INT_MAX},
      {{{"A1", "65536"}, {"B1", "65536"}}, "+A1*B1", "0", 0},
      {{{"A1", "2147483647"}}, "+A1*2", "-2", -2},
      {{{"A1", "-2147483648"}, {"B1", "-1"}}, "+A1/B1", "-2147483648.0", INT_MIN},
      {{{"A1", "-2147483648"}, {"B1", "-1"}}, "+A1*B1", "-2147483648", INT_MIN},
      {{{"A1", "12.9"}}, "+A1*2", "24", 24},
      {{{"A1", "6"}}, "@A1", "6", 6},
      {{}, "@5*2", "10", 10},
      {{}, "+5", "5", 5},
      {{}, "+５"_sj, "5", 5},
      {{}, "+007", "7", 7},
      {{{"A1", "4"}}, "+A1+2+3", "4", 4},
      {{}, "+2.5", "0", 0},
      {{}, "+1,000*3", "0", 0},
      {{}, "+5 ", "0", 0},
      {{{"A12", "7"}}, "+A１２"_sj, "7", 7},
      {{{"A7", "3"}}, "+A007", "3", 3},
      {{{"A1", "1"}, {"A2", "2"}, {"A3", "3"}}, "@SUM[A1..A3)", "6", 6},
      {{{"A1", "1"}, {"A2", "2"}, {"A3", "3"}}, "@SUM(A3..A1)", "6", 6},
      {{{"A1", "1"}, {"A9", "2"}}, "@SUM(A1..A9)xyz", "3", 3},
      {{{"A1", "1"}, {"A2", "2"}}, "@SUM(A1..A2)+5", "3", 3},
      {{{"B1", "1"}, {"C1", "x"}, {"D1", "4.7"}}, "@SUM(D1..B1)", "5", 5},
      {{{"A1", "2147483647"}, {"A2", "1"}}, "@SUM(A1..A2)", "-2147483648", INT_MIN},
      {{}, "@SUM(G150..G150)", "0", 0},
  };
  for (const auto &c : cases) {
    fresh_sheet();
    put_all(c.cells);
    std::optional<ResultText> result = evaluate(c.formula);
    // Stops the test before the empty optional would be dereferenced on the next line.
    ASSERT_TRUE(result) << c.formula;
    EXPECT_EQ(*result, c.text) << c.formula;
    // The evaluation itself stores the value in the formula's cell; nothing else here writes it.
    EXPECT_EQ(value("F10"), c.stored) << c.formula;
  }
}

TEST_F(Evaluate, InvalidFormulasGiveNoResultAndKeepTheValue) {
  // The bounds of a reference are tested from both sides: G150 is accepted in the table above,
  // while H1, A0 and A151 make a formula invalid. So +5/A0 gives no result, unlike a division by
  // zero.
  const std::string formulas[] = {
      "+A1*B1-C1",
      "+A1+B1+C1",
      "+A151",
      "+H1",
      "+a1",
      "+A0",
      "+",
      "@",
      "+A1+",
      "+A1*-2",
      "+-5",
      "+-7/2",
      "+A1 ",
      "+ A1",
      "+Ａ1"_sj,
      "@sum(A1..A3)",
      "@SUMX(A1..A3)",
      "@SUM(A1.A10)",
      "@SUM(A1...A10)",
      "@SUM(A1..A10",
      "@SUM(A1..B2)",
      "@SUM",
      "@AVG(A0..A3)",
      "@AVG(A1..H1)",
      "+5/A0",
  };
  for (const auto &formula : formulas) {
    fresh_sheet();
    put("F10", formula);
    // Set after the text and right before the evaluation, so that a lost 77 can only be the
    // evaluation's doing. The evaluate helper leaves no room for this step.
    set_cell_value(6, 10, 77);
    EXPECT_FALSE(evaluate_formula(6, 10)) << formula;
    EXPECT_EQ(value("F10"), 77) << formula;
  }
}

TEST_F(Evaluate, AReferencedCellGivesItsValueOrItsTextUpToTheFirstPoint) {
  const std::pair<std::string, int32_t> cases[] = {
      {"12.5", 12},
      {"-12.5", -12},
      {"1,000", 0},
      {"12abc", 0},
      {"3.14abc", 3},
      {"１２"_sj, 12},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"+A2", 0},
      {".5", 0},
      {"1.2.3", 1},
      {"2147483648", INT_MIN},
  };
  for (const auto &[text, contributes] : cases) {
    fresh_sheet();
    put("A1", text);
    EXPECT_EQ(cell_operand_value(1, 1), contributes) << text;
  }
  // A label gives the cell's stored value. On a fresh sheet that is 0, so a 9 is needed to tell it
  // from a fixed 0.
  fresh_sheet();
  put("A1", "abc");
  set_cell_value(1, 1, 9);
  EXPECT_EQ(cell_operand_value(1, 1), 9);
}

TEST(RoundedQuotient, Examples) {
  struct Case {
    int32_t a, n, q;
    int d;
  };
  // q is the whole part and d the tenths digit, each with the sign of the result. Rounding can
  // carry into q: 1.99 becomes 2 and 0. For -1/2 only d holds the sign. 1/20 is a tie and rounds
  // up to 0.1, 1/21 falls just below it.
  const Case cases[] = {
      {7, 2, 3, 5},  {-7, 2, -3, -5},  {199, 100, 2, 0}, {1, 20, 0, 1},   {-1, 2, 0, -5},
      {1, 21, 0, 0}, {196, 100, 2, 0}, {194, 100, 1, 9}, {7, -2, -3, -5}, {-7, -2, 3, 5},
  };
  for (const auto &c : cases) {
    RoundedQuotient r = rounded_quotient(c.a, c.n);
    EXPECT_EQ(r.q, c.q) << c.a << "/" << c.n;
    EXPECT_EQ(r.d, c.d) << c.a << "/" << c.n;
  }
}

// a / n rounded half away from zero to tenths, as exact integers: round(|10a| / |n|), signed.
RoundedQuotient exact_rounded_quotient(int32_t a, int32_t n) {
  // In 64 bits, because ten times a does not fit in 32 and INT_MIN has no positive 32-bit
  // counterpart.
  int64_t tenths = std::abs(int64_t{10} * a);
  int64_t divisor = std::abs(int64_t{n});
  // Adds half a divisor before dividing, doubled throughout to stay in integers: for 199/100,
  // (3980 + 100) / 200 is 20 tenths, so q is 2 and d is 0.
  int64_t magnitude = (2 * tenths + divisor) / (2 * divisor);
  int64_t sign = (a < 0) != (n < 0) ? -1 : 1;
  int64_t q = sign * (magnitude / 10);
  // INT_MIN / -1 is 2147483648, one more than int32_t holds; going through uint32_t wraps it to
  // INT_MIN, as the table of results expects.
  return {static_cast<int32_t>(static_cast<uint32_t>(q)),
          static_cast<int>(sign * (magnitude % 10))};
}

// n must not be 0, since the exact version divides by it; the callers skip it.
void expect_exact(int32_t a, int32_t n) {
  RoundedQuotient got = rounded_quotient(a, n);
  RoundedQuotient want = exact_rounded_quotient(a, n);
  ASSERT_EQ(got.q, want.q) << a << "/" << n;
  ASSERT_EQ(got.d, want.d) << a << "/" << n;
}

TEST(RoundedQuotient, MatchesExactArithmeticOnBoundaryPairs) {
  const int32_t values[] = {
      INT_MIN, INT_MIN + 1, INT_MIN / 2, -1000000007, -199,   -21, -20, -15, -10, -5, -2,
      -1,      0,           1,           2,           5,      10,  15,  19,  20,  21, 95,
      150,     1073741824,  INT_MAX / 2, INT_MAX - 1, INT_MAX};
  // Every ordered pair, so each value is also a divisor, except 0, which is only a dividend.
  for (int32_t a : values)
    for (int32_t n : values)
      if (n != 0) expect_exact(a, n);
}

TEST(RoundedQuotient, MatchesExactArithmeticOnRandomPairs) {
  // The fixed seed repeats the same pairs on each run, so a failure can be reproduced.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int32_t> any(INT_MIN, INT_MAX);
  std::uniform_int_distribution<int32_t> small(-300, 300);
  std::uniform_int_distribution<int> shift(0, 31);
  for (int i = 0; i < 200000; ++i) {
    int32_t a = i % 3 == 0 ? small(random) : any(random);
    // The random shift spreads the divisors over all magnitudes; unshifted ones would be mostly
    // huge and the quotients close to 0. It can also leave 0, which the next line skips.
    int32_t n = i % 2 == 0 ? small(random) : static_cast<int32_t>(any(random) >> shift(random));
    if (n != 0) expect_exact(a, n);
  }
}

TEST(OneDecimalText, SignWhenEitherPartIsNegative) {
  // The sign is written once, in front, even when q is 0 and only d is negative: {0, -5} is -0.5.
  // INT_MIN is included because its magnitude does not fit in int32_t.
  const std::pair<RoundedQuotient, std::string> cases[] = {
      {{3, 5}, "3.5"},
      {{-3, -5}, "-3.5"},
      {{2, 0}, "2.0"},
      {{0, 0}, "0.0"},
      {{0, -5}, "-0.5"},
      {{0, 1}, "0.1"},
      {{-2, 0}, "-2.0"},
      {{INT_MIN, 0}, "-2147483648.0"},
      {{INT_MAX, 9}, "2147483647.9"},
  };
  for (const auto &[quotient, text] : cases) EXPECT_EQ(one_decimal_text(quotient), text) << text;
}

} // namespace
