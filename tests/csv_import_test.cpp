// A UTF-8 CSV into the sheet: fields become cell texts as typed, and each field that a worksheet
// could not hold or bring back is refused by its row and column.
#include <gtest/gtest.h>

#include <string>

#include "core/app_state.h"
#include "core/sheet.h"
#include "core/sjis.h"
#include "files/csv_import.h"

namespace {

// Feeds UTF-8 CSV text to import_csv, then either reads the cells back as Shift-JIS bytes or
// compares the wording that describe gives to the returned refusal. An empty optional means the
// import succeeded. The application state and the sheet are globals, so SetUp resets both before
// each test; inside one test nothing is reset, and the refusal cases run one after another on the
// same sheet.
class CsvImport : public ::testing::Test {
protected:
  void SetUp() override {
    app = AppState{};
    reset_sheet();
  }
  // Column first, then row, both counted from 1: text(4, 1) is the fourth field of the first
  // record.
  std::string text(int col, int row) const { return std::string(cell_text(col, row)); }
};

TEST_F(CsvImport, FieldsBecomeTheTextsOfTheirCells) {
  // The byte order mark must not end up in A1. CR LF and bare LF are mixed, and the blank second
  // line still takes up row 2, so the formulas land in row 3.
  std::string csv = "\xEF\xBB\xBF品名,数量,,\"a \"\"b\"\" c\"\r\n"
                    "\r\n"
                    "りんご,12,@SUM(B1..B2),+B1*2\r\n"
                    "ｶﾅ,-3.5,表\\,～－\n";
  ASSERT_FALSE(import_csv(csv).has_value());
  EXPECT_EQ(text(1, 1), "品名"_sj);
  // The empty field between two commas keeps its column, which puts the quoted field in column 4.
  EXPECT_EQ(text(3, 1), "");
  EXPECT_EQ(text(4, 1), "a \"b\" c");
  EXPECT_EQ(text(1, 2), "");
  EXPECT_EQ(text(3, 3), "@SUM(B1..B2)");
  EXPECT_EQ(text(4, 3), "+B1*2");
  EXPECT_EQ(text(1, 4), "\xB6\xC5");         // half-width katakana, one byte each
  EXPECT_EQ(text(3, 4), "\x95\x5C\x5C");     // 表 keeps its second byte 5Ch, then "\"
  EXPECT_EQ(text(4, 4), "\x81\x60\x81\x7C"); // ～ and － as CP932 has them
  EXPECT_EQ(text(5, 4), "");
}

TEST_F(CsvImport, FieldsThatDoNotFitAreRefusedByRowAndColumn) {
  // One byte past the limit of 40. The limit counts bytes, not characters: the 21 kana in the
  // table take two each, hence 42.
  std::string forty_one(41, 'x');
  std::string rows_151;
  for (int i = 0; i < 151; ++i) rows_151 += "a\n";
  struct Case {
    std::string csv, refusal;
  };
  // A trailing comma counts as an empty eighth field. C0 AF is an overlong form and ED A0 80 a
  // surrogate, both invalid UTF-8. The NUL case gives its length because a plain literal would
  // stop at the NUL.
  const Case cases[] = {
      {"a,b,c,d,e,f,g,h\n", "row 1, field 8: more than 7 fields (columns A to G)"},
      {"a,b,c,d,e,f,g,\n", "row 1, field 8: more than 7 fields (columns A to G)"},
      {rows_151, "row 151: more than 150 rows"},
      {"ok\n" + forty_one + "\n", "row 2, column A: 41 bytes as Shift-JIS, more than a cell's 40"},
      {"x,あいうえおかきくけこさしすせそたちつてとな\n",
       "row 1, column B: 42 bytes as Shift-JIS, more than a cell's 40"},
      {"a,b,€\n", "row 1, column C: U+20AC (€) has no Shift-JIS form"},
      {"😀\n", "row 1, column A: U+1F600 (😀) has no Shift-JIS form"},
      {"a,\xFF\n", "row 1, column B: invalid UTF-8 (mta opens a Shift-JIS CSV as a worksheet)"},
      {"a,\xC0\xAF\n", "row 1, column B: invalid UTF-8 (mta opens a Shift-JIS CSV as a worksheet)"},
      {"a,\xED\xA0\x80\n",
       "row 1, column B: invalid UTF-8 (mta opens a Shift-JIS CSV as a worksheet)"},
      {"a,\"two\nlines\"\n", "row 1, column B: a line break, which a cell cannot hold"},
      {"a\nb\rc\n", "row 2, column A: a carriage return without its line feed"},
      {"a,\"open\n", "row 1, column B: a quote that is never closed"},
      {"a,\"b\"c\n", "row 1, column B: more text after the closing quote"},
      {"\"a,b\"\n", "row 1, column A: a comma, which the worksheet file would take as the end "
                    "of the cell"},
      {"\"\"\"q\"\"\"\n", "row 1, column A: a quote at the beginning or end, which the "
                          "worksheet file takes off"},
      {"x,\"5\"\"\"\n", "row 1, column B: a quote at the beginning or end, which the worksheet "
                        "file takes off"},
      {"注※列幅\n", "row 1, column A: ※列幅, which marks the widths line of a worksheet file"},
      {std::string("a\0", 2) + "\n",
       "row 1, column A: a control character at the end (NUL or 1Ah), which the worksheet file "
       "drops"},
      {"1,+A1+B1+C1\n", "row 1, column B: an invalid formula, which mta refuses when typed"},
      {"1\n2\n@SUM(A1..B2)\n", "row 3, column A: an invalid formula, which mta refuses when typed"},
      {"+H1\n", "row 1, column A: an invalid formula, which mta refuses when typed"},
  };
  for (const Case &c : cases) {
    std::optional<ImportRefusal> refused = import_csv(c.csv);
    // Must stop the test here, since the next line dereferences the optional.
    ASSERT_TRUE(refused.has_value()) << c.csv;
    EXPECT_EQ(describe(*refused), c.refusal) << c.csv;
  }
}

// The first field that does not fit, in reading order, is the one named.
TEST_F(CsvImport, TheFirstRefusalInReadingOrderIsNamed) {
  // Both rows hold a fault: the 41 bytes in row 2 would be refused too, but the € in row 1 is read
  // first.
  std::optional<ImportRefusal> refused = import_csv("ok,€\n" + std::string(41, 'x') + "\n");
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(describe(*refused), "row 1, column B: U+20AC (€) has no Shift-JIS form");
}

} // namespace
