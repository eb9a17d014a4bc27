// The selector's entry lines and previews, built from find records and characters by hand.
#include <gtest/gtest.h>

#include "core/sjis.h"
#include "dos/dos.h"
#include "files/dir_listing.h"
#include "files/preview.h"

namespace {

// Expected texts are compared as Shift-JIS, where a byte corresponds to one screen cell, so string
// sizes can be read as column widths.
std::string sj(std::string_view utf8) { return sjis::from_utf8(utf8); }

// Fills name, base and extension separately, as the entry line reads the parts. The parent entry
// ".." is kept whole as the base instead of being split at a dot. The fixed time appears as
// 24-03-05  7:08:06 in the expected lines.
FindRecord record(std::string_view name, uint8_t attributes, uint32_t size) {
  FindRecord r;
  r.name.set(name);
  SplitName parts = name == ".." ? SplitName{name, {}} : split_name(name);
  r.base.set(parts.base);
  r.extension.set(parts.extension);
  r.attributes = attributes;
  r.size = size;
  r.year = 2024, r.month = 3, r.day = 5, r.hour = 7, r.minute = 8, r.second = 6;
  return r;
}

// The preview column is 32 wide: 3 letters and 29 blanks.
const std::string PREVIEW = "ABC" + std::string(29, ' ');

TEST(SelectorEntryLine, FileLineHoldsNamePreviewSizeDateAndMarks) {
  std::string line = entry_line(record("DATA.CSV", 0, 1234), "ABC");
  EXPECT_EQ(line, "DATA    .CSV  " + PREVIEW + "   1234  24-03-05  7:08:06 ---- ");
  // The columns add up to 12 for the name, 2 blanks, 32 for the preview, 7 for the size, 2 blanks,
  // 17 for date and time, and 6 for the marks.
  EXPECT_EQ(line.size(), 78u);
}

TEST(SelectorEntryLine, ProtectedFilesAreMarkedBetweenNameAndExtension) {
  // The tail is 6 bytes wide in each case, so the line stays at 78. Read-only replaces all four
  // marks with a word and wins over hidden; hidden, system and archive set the second, third and
  // fourth mark.
  struct Case {
    uint8_t attributes;
    std::string tail;
  } cases[] = {
      {DOS_READ_ONLY, sj(" 保護 ")},
      {DOS_HIDDEN, " -\xA5-- "},
      {DOS_SYSTEM, " --\xA5- "},
      {DOS_READ_ONLY | DOS_HIDDEN, sj(" 保護 ")},
  };
  for (const auto &c : cases) {
    std::string line = entry_line(record("A.TXT", c.attributes, 7), "ABC");
    EXPECT_EQ(line, "A       \xA1TXT  " + PREVIEW + "      7  24-03-05  7:08:06" + c.tail);
    EXPECT_EQ(line.size(), 78u);
  }
  EXPECT_EQ(attribute_text(DOS_ARCHIVE), " ---\xA5");
}

TEST(SelectorEntryLine, DirectoriesShowTheirExtensionAndTheDirRun) {
  std::string dashes;
  // Eighteen pairs make 36 columns, which with "<DIR>" fill the 41 that blanks, preview and size
  // take on a file line, so the dates line up.
  for (int i = 0; i < 18; ++i) dashes += " -";
  std::string line = entry_line(record("SUB.DIR", DOS_DIRECTORY, 0), "");
  EXPECT_EQ(line, "SUB      DIR<DIR>" + dashes + "  24-03-05  7:08:06 ---- ");
  EXPECT_EQ(line.size(), 78u);
  EXPECT_EQ(entry_kind(record("SUB.DIR", DOS_DIRECTORY, 0)), EntryKind::Directory);
}

TEST(SelectorEntryLine, ParentEntryIsItsMarkAlone) {
  std::string line = entry_line(record("..", DOS_DIRECTORY, 0), "");
  // The mark takes 12 bytes, since the kanji counts 2 and each half-width kana 1; 66 blanks
  // complete the 78.
  EXPECT_EQ(line, sj(" 親ﾃﾞｨﾚｸﾄﾘ..") + std::string(66, ' '));
  EXPECT_EQ(entry_kind(record("..", DOS_DIRECTORY, 0)), EntryKind::Parent);
}

TEST(SelectorEntryLine, SizeInSevenCharactersOrItsLastSevenDigits) {
  // Up to 9999999 the number is padded with blanks. Beyond that only the remainder by ten million
  // is shown, with its zeros kept: 10000005 becomes 0000005.
  struct Case {
    uint32_t size;
    const char *text;
  } cases[] = {{0, "      0"},
               {9999999, "9999999"},
               {10000005, "0000005"},
               {12345678, "2345678"},
               {4294967295u, "4967295"}};
  for (const auto &c : cases) EXPECT_EQ(size_text(c.size), c.text) << c.size;
}

TEST(SelectorEntryLine, DateHasLeadingZerosAndTheHourALeadingBlank) {
  FindRecord r = record("A", 0, 0);
  r.year = 2009, r.month = 1, r.day = 2, r.hour = 0, r.minute = 3, r.second = 4;
  EXPECT_EQ(date_time_text(r), "09-01-02  0:03:04");
  r.year = 1999, r.month = 12, r.day = 31, r.hour = 23, r.minute = 59, r.second = 58;
  EXPECT_EQ(date_time_text(r), "99-12-31 23:59:58");
}

TEST(SelectorEntryLine, ExcludedExtensionsAreTheNine) {
  for (auto ext : {"EXE", "COM", "LZH", "SYS", "BAT", "CFG", "OBJ", "SYM", "DIC"})
    EXPECT_TRUE(is_excluded_extension(ext)) << ext;
  // The comparison is exact, so neither a shorter or longer text nor a lower-case one counts as
  // excluded.
  for (auto ext : {"", "TXT", "EX", "EXEC", "exe"}) EXPECT_FALSE(is_excluded_extension(ext)) << ext;
}

// Steps by whole characters so that a double-byte one reaches add() as a single code, and stops
// once add() reports that no more is wanted.
std::string preview_of(std::string_view bytes) {
  PreviewBuilder preview;
  for (size_t i = 0; i < bytes.size(); i += sjis::char_length(bytes, i))
    if (!preview.add(sjis::char_code(bytes, i))) break;
  return preview.text();
}

TEST(SelectorPreview, DelimitersAreLeftOutAndLeadingFramesDropped) {
  struct Case {
    const char *text;
    const char *preview;
  } cases[] = {
      {"==== 売上表 ====\r\n1月,100\r\n", "売上表====1月100"},
      {"--- -=- Title", "Title"},
      {"a-b=c", "a-b=c"},
      {"品名、数量，単価　計\xA4X", "品名数量単価計X"},
      {"\t\x01tab", "tab"},
      {"", ""},
  };
  for (const auto &c : cases) {
    std::string expected = sj(c.preview);
    expected.resize(32, ' ');
    EXPECT_EQ(preview_of(sj(c.text)), expected) << c.text;
  }
}

TEST(SelectorPreview, StopsFullAndSkipsADoubleByteCharacterThatWouldNotFit) {
  EXPECT_EQ(preview_of(std::string(40, 'x')), std::string(32, 'x'));
  std::string thirty_one(31, 'x');
  // With one column left the double-byte character is passed over and the builder still accepts
  // the "y" behind it. If nothing follows, that column stays blank.
  EXPECT_EQ(preview_of(thirty_one + sj("表") + "y"), thirty_one + "y");
  EXPECT_EQ(preview_of(thirty_one + sj("表")), thirty_one + " ");
  EXPECT_EQ(preview_of(std::string(30, 'x') + sj("表")), std::string(30, 'x') + sj("表"));
}

} // namespace
