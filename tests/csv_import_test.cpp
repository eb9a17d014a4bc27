// A CSV into the sheet: fields become cell texts as typed, UTF-8 and Shift-JIS told apart by
// their bytes, read in one pass that stops at the first field that does not fit, which is refused
// by its row and column.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/app_state.h"
#include "core/sheet.h"
#include "core/sjis.h"
#include "exchange/csv.h"
#include "exchange/csv_import.h"
#include "tests/support/round_trip.h"

namespace {

class CsvImport : public ::testing::Test {
protected:
  void SetUp() override {
    app = AppState{};
    reset_sheet();
  }
  static ::CsvImport import_text(std::string_view csv, CsvEncoding encoding = CsvEncoding::Detect) {
    return import_csv(csv::text_source(csv), encoding);
  }
  static std::string refusal_of(std::string_view csv, CsvEncoding encoding = CsvEncoding::Detect) {
    ::CsvImport result = import_text(csv, encoding);
    return result.refusal ? describe(*result.refusal) : "(taken)";
  }
  std::string text(int col, int row) const { return std::string(cell_text(col, row)); }
};

TEST_F(CsvImport, FieldsBecomeTheTextsOfTheirCells) {
  std::string csv = "\xEF\xBB\xBF品名,数量,,\"a \"\"b\"\" c\"\r\n"
                    "\r\n"
                    "りんご,12,@SUM(B1..B2),+B1*2\r\n"
                    "ｶﾅ,-3.5,表\\,～－\n"
                    "\"\"\"q\"\"\",\"cr\rin\",'=1+1,''\n"
                    "\"45,800\",\"-1,234\",\"1,234.5\",\"12,345,678\"\n";
  ::CsvImport result = import_text(csv);
  ASSERT_FALSE(result.refusal) << describe(*result.refusal);
  EXPECT_EQ(text(1, 1), "品名"_sj);
  EXPECT_EQ(text(3, 1), "");
  EXPECT_EQ(text(4, 1), "a \"b\" c");
  EXPECT_EQ(text(1, 2), "");
  EXPECT_EQ(text(3, 3), "@SUM(B1..B2)");
  EXPECT_EQ(text(4, 3), "+B1*2");
  EXPECT_EQ(text(1, 4), "\xB6\xC5");         // half-width katakana, one byte each
  EXPECT_EQ(text(3, 4), "\x95\x5C\x5C");     // 表 keeps its second byte 5Ch, then "\"
  EXPECT_EQ(text(4, 4), "\x81\x60\x81\x7C"); // ～ and － as CP932 has them
  EXPECT_EQ(text(5, 4), "");
  EXPECT_EQ(text(1, 5), "\"q\"");  // quotes at either end are kept
  EXPECT_EQ(text(2, 5), "cr\rin"); // and a CR inside a text
  EXPECT_EQ(text(3, 5), "=1+1");   // one apostrophe is taken off
  EXPECT_EQ(text(4, 5), "'");
  EXPECT_EQ(text(1, 6), "45800");
  EXPECT_EQ(text(2, 6), "-1234");
  EXPECT_EQ(text(3, 6), "1234.5");
  EXPECT_EQ(text(4, 6), "12345678");
  EXPECT_TRUE(result.notes.empty());
}

// What an import takes, the worksheet it writes brings back: quotes at either end and CRs inside
// included.
TEST_F(CsvImport, TheWrittenWorksheetLoadsBackAsImported) {
  ASSERT_FALSE(import_text("\"\"\"q\"\"\",\"\"\"\",x\"\r\n\"a\rb\",5,\"\"\"5\"\n").refusal);
  EXPECT_EQ(imported_sheet_failure(), "");
}

TEST_F(CsvImport, ShiftJisIsToldApartFromUtf8ByItsBytes) {
  // Excel's CSV: Shift-JIS, CR LF, quoted commas in amounts.
  std::string excel = "\x95\x69\x96\xBC,\x89\xBF\x8A\x69\r\n" // 品名,価格
                      "\x96\x95\x92\x83,\"4,200\"\r\n"        // 抹茶,"4,200"
                      "\xB6\xC5,\"6,400\"\r\n"                // ｶﾅ,"6,400"
                      ",,,,,,,,,,\r\n";
  ASSERT_FALSE(import_text(excel).refusal);
  EXPECT_EQ(text(1, 1), "品名"_sj);
  EXPECT_EQ(text(1, 2), "抹茶"_sj);
  EXPECT_EQ(text(2, 2), "4200");
  EXPECT_EQ(text(1, 3), "\xB6\xC5");
  // Valid UTF-8 with more than ASCII is UTF-8; the same bytes read as Shift-JIS when told so.
  ASSERT_FALSE(import_text("\xEF\xBD\xB1").refusal); // ｱ in UTF-8
  EXPECT_EQ(text(1, 1), "\xB1");
  // ﾃｱ in Shift-JIS is ñ in UTF-8, which has no form: --encoding says which.
  EXPECT_EQ(refusal_of("\xC3\xB1"), "row 1, column A: U+00F1 (ñ) has no Shift-JIS form");
  ASSERT_FALSE(import_text("\xC3\xB1", CsvEncoding::Cp932).refusal);
  EXPECT_EQ(text(1, 1), "\xC3\xB1");
  EXPECT_EQ(refusal_of("a,\xFF\n", CsvEncoding::Utf8),
            "row 1, column B: invalid UTF-8 (without --encoding, a CSV that is not valid UTF-8 "
            "is read as Shift-JIS)");
  EXPECT_EQ(encoding_named("CP932"), CsvEncoding::Cp932);
  EXPECT_EQ(encoding_named("utf-8"), CsvEncoding::Utf8);
  EXPECT_EQ(encoding_named("latin1"), std::nullopt);
}

TEST_F(CsvImport, FieldsThatDoNotFitAreRefusedByRowAndColumn) {
  std::string forty_one(41, 'x');
  std::string rows_151, empty_rows;
  for (int i = 0; i < 151; ++i) rows_151 += "a\n";
  for (int i = 0; i < 300; ++i) empty_rows += ",,,,,,,,,\r\n";
  struct Case {
    std::string csv, refusal;
  };
  const Case cases[] = {
      {"a,b,c,d,e,f,g,h\n", "row 1, field 8: text beyond column G"},
      {"a,b,c,d,e,f,g,,,,\n" + empty_rows + "\n\n", "(taken)"},
      {rows_151, "row 151, column A: text beyond row 150"},
      {empty_rows + "\"\",\"\"\n,x\n", "row 302, column B: text beyond row 150"},
      {"ok\n" + forty_one + "\n", "row 2, column A: 41 bytes as Shift-JIS, more than a cell's 40"},
      {"x,あいうえおかきくけこさしすせそたちつてとな\n",
       "row 1, column B: 42 bytes as Shift-JIS, more than a cell's 40"},
      {"'" + std::string(40, 'x'), "(taken)"},
      {std::string(122, 'x'),
       "row 1, column A: more than 121 bytes, more than a cell's 40 bytes as Shift-JIS"},
      {"a,b,€\n", "row 1, column C: U+20AC (€) has no Shift-JIS form"},
      {"😀\n", "row 1, column A: U+1F600 (😀) has no Shift-JIS form"},
      {"a,\xFF\n", "row 1, column B: the bytes FF are no Shift-JIS character (with --encoding "
                   "utf-8, the CSV is read as UTF-8)"},
      {"\x85\x40", "row 1, column A: the bytes 85 40 are no Shift-JIS character (with --encoding "
                   "utf-8, the CSV is read as UTF-8)"},
      {"a,\"two\nlines\"\n", "row 1, column B: a line break, which a cell cannot hold"},
      {"a\nb\rc\n", "row 2, column A: a carriage return without its line feed"},
      {"a,\"open\n", "row 1, column B: a quote that is never closed"},
      {"a,\"b\"c\n", "row 1, column B: more text after the closing quote"},
      {"\"抹茶,特上\"\n",
       "row 1, column A: a comma in a text, which the worksheet file would take as the end of the "
       "cell (only a quoted number such as \"45,800\" may have commas): change it in the CSV, for "
       "example to ， or 、, then import again"},
      {"\"1,23\"\n", "row 1, column A: a comma in a text, which the worksheet file would take as "
                     "the end of the cell (only a quoted number such as \"45,800\" may have "
                     "commas): change it in the CSV, for example to ， or 、, then import again"},
      {"注※列幅\n", "row 1, column A: ※列幅, which marks the widths line of a worksheet file"},
      {std::string("a\0", 2) + "\n", "row 1, column A: a control character at the end (CR, NUL "
                                     "or 1Ah), which the worksheet file drops"},
      {"\"a\r\"\n", "row 1, column A: a control character at the end (CR, NUL or 1Ah), which the "
                    "worksheet file drops"},
      {"1,+A1+B1+C1\n", "row 1, column B: an invalid formula, which mta refuses when typed"},
      {"1\n2\n@SUM(A1..B2)\n", "row 3, column A: an invalid formula, which mta refuses when typed"},
      {"+H1\n", "row 1, column A: an invalid formula, which mta refuses when typed"},
  };
  for (const Case &c : cases) EXPECT_EQ(refusal_of(c.csv), c.refusal) << c.csv;
}

// The first field that does not fit, in reading order, is the one named, whether it is found
// while reading or when the fields are converted after it.
TEST_F(CsvImport, TheFirstRefusalInReadingOrderIsNamed) {
  EXPECT_EQ(refusal_of("ok,€\n" + std::string(41, 'x') + "\n"),
            "row 1, column B: U+20AC (€) has no Shift-JIS form");
  EXPECT_EQ(refusal_of("ok,€\na,b,c,d,e,f,g,h\n"),
            "row 1, column B: U+20AC (€) has no Shift-JIS form");
  EXPECT_EQ(refusal_of("ok\na,b,c,d,e,f,g,h\n\"open"), "row 2, field 8: text beyond column G");
}

// Characters that CP932 has only by a one-way mapping are imported as the character of their
// code, each named once with the first cell and the count of the others.
TEST_F(CsvImport, OneWayCharactersAreImportedAndNamed) {
  ::CsvImport result = import_text("¥100,〜,a〜b〜\n〜,−5\n");
  ASSERT_FALSE(result.refusal);
  EXPECT_EQ(text(1, 1), "\\100");
  EXPECT_EQ(text(2, 1), "\x81\x60");
  std::vector<std::string> notes;
  for (const CellMessage &note : result.notes) notes.push_back(describe(note));
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "row 1, column A: U+00A5 (¥) imported as U+005C (\\), the character of "
                       "its Shift-JIS code",
                       "row 1, column B: U+301C (〜) imported as U+FF5E (～), the character of "
                       "its Shift-JIS code (and in 2 more cells)",
                       "row 2, column B: U+2212 (−) imported as U+FF0D (－), the character of "
                       "its Shift-JIS code",
                   }));
}

// A stream of bytes that never ends: the import stops at the first field that does not fit, having
// read no more than a chunk or two of it.
struct EndlessSource {
  std::string pattern;
  size_t *given;
  long operator()(char *buffer, size_t size) const {
    for (size_t i = 0; i < size; ++i) buffer[i] = pattern[(*given + i) % pattern.size()];
    *given += size;
    return static_cast<long>(size);
  }
};

TEST_F(CsvImport, AnEndlessStreamIsRefusedAtItsFirstFieldThatDoesNotFit) {
  struct Case {
    std::string pattern, refusal;
  };
  const Case cases[] = {
      {"x", "row 1, column A: more than 121 bytes, more than a cell's 40 bytes as Shift-JIS"},
      {"\"", "row 1, column A: more than 121 bytes, more than a cell's 40 bytes as Shift-JIS"},
      {"a,", "row 1, field 8: text beyond column G"},
      {"a\n", "row 151, column A: text beyond row 150"},
  };
  for (const Case &c : cases) {
    size_t given = 0;
    ::CsvImport result = import_csv(EndlessSource{c.pattern, &given});
    ASSERT_TRUE(result.refusal) << c.pattern;
    EXPECT_EQ(describe(*result.refusal), c.refusal) << c.pattern;
    EXPECT_LE(given, 256u * 1024) << c.pattern;
  }
}

// Empty fields and records hold nothing, however many: they are read through and taken.
TEST_F(CsvImport, EmptyFieldsAndRecordsAnyNumberAreTaken) {
  std::string commas(3'000'000, ',');
  EXPECT_EQ(refusal_of("a,b\n" + commas + "\n" + std::string(100'000, '\n')), "(taken)");
  EXPECT_EQ(text(2, 1), "b");
}

TEST_F(CsvImport, AReadErrorIsReportedAndNothingTaken) {
  bool first = true;
  ::CsvImport result = import_csv([&first](char *buffer, size_t) -> long {
    if (!first) {
      errno = EIO;
      return -1;
    }
    first = false;
    buffer[0] = 'a';
    return 1;
  });
  EXPECT_FALSE(result.refusal);
  EXPECT_EQ(result.read_error, EIO);
}

} // namespace
