// RFC 4180 fields and records as written and read back, and the faults the reader names by
// their record and field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/csv.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

TEST(Csv, FieldsAreQuotedOnlyWhereTheyMustBe) {
  struct Case {
    std::string text, written;
  };
  // A quote in the text is doubled and the whole field wrapped, so 5" becomes "5""". An apostrophe
  // brings quotes when it leads the text, as in '=1, but not at the end, as in a'.
  const Case cases[] = {
      {"", ""},
      {"品名", "品名"},
      {" 5", " 5"},
      {"a,b", "\"a,b\""},
      {"5\"", "\"5\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"+A1*2", "+A1*2"},
      {"'=1", "\"'=1\""},
      {"a'", "a'"},
  };
  for (const Case &c : cases) EXPECT_EQ(csv::field(c.text), c.written) << c.text;
  // Four fields give three commas, so the empty last field shows only as the comma before it.
  EXPECT_EQ(csv::record({"a", "", "b,c", ""}), "a,,\"b,c\",");
}

TEST(Csv, WhatIsWrittenIsReadBack) {
  const Records records = {{"品名", "a,b", "\"q\"", ""}, {"", "", "", "x"}, {"5\"", " 5 ", "", ""}};
  std::string text;
  // record() ends no line itself; without the "\n" the records would run together.
  for (const auto &fields : records) text += csv::record(fields) + "\n";
  csv::Parsed parsed = csv::parse(text);
  EXPECT_EQ(parsed.fault, csv::Fault::None);
  EXPECT_EQ(parsed.records, records);
}

TEST(Csv, RecordsAreReadFromEitherLineEnd) {
  struct Case {
    std::string text;
    Records records;
  };
  // Empty text holds no record, but a blank line between others is a record of one empty field.
  // The byte order mark is a literal of its own because "\xBF" would otherwise take the "a" after
  // it as another hex digit.
  const Case cases[] = {
      {"", {}},
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"\xEF\xBB\xBF"
       "a\n",
       {{"a"}}},
      {"a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"a,\n", {{"a", ""}}},
      {",\r\n", {{"", ""}}},
      {"\"a\"\"b\",\"\"\n", {{"a\"b", ""}}},
      {"\"x,\r\ny\",z\r\n", {{"x,\r\ny", "z"}}},
      {"ab\"c,d\n", {{"ab\"c", "d"}}},
      {"\"last\"", {{"last"}}},
  };
  for (const Case &c : cases) {
    csv::Parsed parsed = csv::parse(c.text);
    EXPECT_EQ(parsed.fault, csv::Fault::None) << c.text;
    EXPECT_EQ(parsed.records, c.records) << c.text;
  }
}

TEST(Csv, FaultsNameTheirRecordAndField) {
  struct Case {
    std::string text;
    csv::Fault fault;
    int record, field;
  };
  // Records and fields count from 1. The unclosed quote takes in the second "\n", so its fault
  // stays at record 2, field 2, where the field opened.
  const Case cases[] = {
      {"a,b\nc,\"open\nstill open", csv::Fault::UnclosedQuote, 2, 2},
      {"a,\"b\"c\n", csv::Fault::TextAfterQuote, 1, 2},
      {"a\nb\rc\n", csv::Fault::LoneCarriageReturn, 2, 1},
  };
  for (const Case &c : cases) {
    csv::Parsed parsed = csv::parse(c.text);
    EXPECT_EQ(parsed.fault, c.fault) << c.text;
    EXPECT_EQ(parsed.where.record, c.record) << c.text;
    EXPECT_EQ(parsed.where.field, c.field) << c.text;
  }
}

} // namespace
