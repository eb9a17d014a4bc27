// The file selector on the screen, over a temporary drive: the title, the entry lines, moving,
// entering and leaving directories, the pattern, the drive change and loading a file.
#include "tests/selector_fixture.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// Eighteen pairs fill 36 columns. With "<DIR>" before them that makes 41, as many as a file's row
// gives to its gap (2), preview (32) and size (7), so both kinds of row have the date at offset
// 56.
std::string dashes() {
  std::string run;
  for (int i = 0; i < 18; ++i) run += " -";
  return run;
}

// An entry line as the screen shows it from column 2 (UTF-8, trailing blanks removed).
std::string file_row(const std::string &name83, const std::string &preview, const char *size,
                     const char *date, const std::string &marks = " ----") {
  // The width is counted in Shift-JIS bytes, which match screen columns; the UTF-8 length would be
  // too large for kana and kanji. The preview must not exceed 32 such bytes, or the unsigned
  // subtraction wraps round.
  std::string padding(32 - sjis::from_utf8(preview).size(), ' ');
  return rtrim(" " + name83 + "  " + preview + padding + size + "  " + date + marks);
}
// The start of a directory's row: its name and extension padded to 12, then "<DIR>".
std::string dir_start(std::string name) {
  // A directory has a blank where a file has its dot, so a caller with an extension spells out the
  // gap: "WORK", five blanks and "BAT" make the 12. A longer name would be cut.
  name.resize(12, ' ');
  return " " + name + "<DIR>";
}
std::string dir_row(const std::string &name83, const char *date) {
  return rtrim(" " + name83 + "<DIR>" + dashes() + "  " + date + " ----");
}
const char *PARENT_ROW = "  親ﾃﾞｨﾚｸﾄﾘ..";
const char *KEY_HELP = "  呼出し   [↑↓]選択  [F]検索  [L]ﾄﾞﾗｲﾌﾞ";

std::string title(const std::string &path, const std::string &count) {
  // The count starts at offset 70, after a leading blank and the padded path. resize() counts
  // bytes, so this holds for the ASCII paths used here.
  std::string t = " " + path;
  t.resize(70, ' ');
  return t + count;
}

TEST_F(SelectorTest, ListsTheDirectoryWithSizesDatesAndPreviews) {
  // The size is 27 bytes in Shift-JIS: 16 for the heading, 7 for "1月,100" and two line ends of 2.
  // The preview drops the leading "====", the blanks, the comma and the line ends, but keeps the
  // "====" after the text.
  s.write_file("SALES.CSV", sj("==== 売上表 ====\r\n1月,100\r\n"));
  s.write_file("notes.txt", "hello, world\n");
  s.write_file("EMPTY", "");
  make_directory("DATA");
  // DOS file times have a resolution of two seconds, so the odd 9 is expected back as 08, and the
  // 1 of DATA as 00. The 58 of notes.txt stays as it is.
  touch("SALES.CSV", 2024, 3, 5, 7, 8, 9);
  touch("notes.txt", 2009, 11, 30, 23, 59, 58);
  touch("EMPTY", 2001, 1, 2, 0, 0, 0);
  touch("DATA", 1999, 12, 31, 12, 0, 1);
  start();
  // An empty script runs out at the first key the selector asks for. The exception leaves the list
  // on the screen as drawn, ready to be checked; false here means "still waiting", not a failure.
  EXPECT_FALSE(select(""));

  EXPECT_EQ(row(1), title("A:\\*.*", "数:4"));
  EXPECT_EQ(s.attrs(1), std::string(80, '#'));
  EXPECT_EQ(row(2), dir_row("DATA        ", "99-12-31 12:00:00"));
  EXPECT_EQ(row(3), file_row("EMPTY   .   ", "", "      0", "01-01-02  0:00:00"));
  EXPECT_EQ(row(4), file_row("NOTES   .TXT", "helloworld", "     13", "09-11-30 23:59:58"));
  EXPECT_EQ(row(5), file_row("SALES   .CSV", "売上表====1月100", "     27", "24-03-05  7:08:08"));
  EXPECT_EQ(row(6), "");
  // The selected row is marked in columns 1 to 78 only, with a plain column at each edge, while
  // the title is marked over all 80.
  EXPECT_EQ(s.attrs(2), "." + std::string(78, '#') + ".");
  EXPECT_EQ(s.attrs(3), std::string(80, '.'));
  EXPECT_EQ(message_line(), KEY_HELP);
  EXPECT_EQ(app.file_menu_item, 0);
  EXPECT_EQ(find_attribute_mask, 0x17);
}

TEST_F(SelectorTest, ProtectedFilesAreMarkedAndLoadable) {
  s.write_file("LOCKED.CSV", "1,2\r\n");
  s.write_file(".hidden", "x\r\n");
  make_read_only("LOCKED.CSV");
  touch("LOCKED.CSV", 2020, 6, 7, 8, 9, 10);
  touch(".hidden", 2020, 6, 7, 8, 9, 10);
  start();
  EXPECT_FALSE(select(""));
  std::string hidden = s.bytes(2), locked = s.bytes(3);
  // Offset 9 is the place of the dot, after the blank and the eight columns of the name. A
  // protected file has the byte A1 there instead.
  EXPECT_EQ(hidden.substr(9, 1), "\xA1") << s.screen();
  EXPECT_EQ(hidden.substr(73, 5), " -\xA5--");
  // The literal is split because C is a hexadecimal digit: written in one piece, the escape would
  // take it in and read \xA1C.
  EXPECT_EQ(locked.substr(1, 12), "LOCKED  \xA1"
                                  "CSV");
  // The two kanji take four bytes and so replace all four dashes of the marks.
  EXPECT_EQ(locked.substr(73, 5), sj(" 保護"));

  // The hidden file sorts first, so one step down reaches LOCKED.CSV. Its only line is "1,2",
  // which puts the 2 in column 2 of row 1.
  EXPECT_TRUE(select("<Down><Enter>"));
  EXPECT_TRUE(completed);
  EXPECT_EQ(cell_text(2, 1), "2");
  EXPECT_EQ(app.current_file_name, "LOCKED.CSV");
}

TEST_F(SelectorTest, LongHostNameIsListedUnderItsAliasAndLoads) {
  s.write_file("budget report.csv", "10,20\r\n");
  start();
  EXPECT_FALSE(select(""));
  EXPECT_EQ(row(2).substr(0, 13), " BUDGET~1.CSV");
  EXPECT_TRUE(select("<Enter>"));
  EXPECT_TRUE(completed);
  // The sheet remembers the alias, not the host's long name, so a later save has to find the file
  // again through the alias.
  EXPECT_EQ(app.current_file_name, "BUDGET~1.CSV");
  EXPECT_EQ(cell_text(1, 1), "10");
}

TEST_F(SelectorTest, ExcludedExtensionsAreLeftOutButDirectoriesNever) {
  // Nine of the ten names have an excluded extension. With KEEP.TXT and the directory WORK.BAT,
  // whose extension would exclude a file, the count is 2.
  for (auto name : {"PROG.EXE", "DATA.DIC", "A.COM", "B.LZH", "C.SYS", "D.BAT", "E.CFG", "F.OBJ",
                    "G.SYM", "KEEP.TXT"})
    s.write_file(name, "x");
  make_directory("WORK.BAT");
  start();
  EXPECT_FALSE(select(""));
  EXPECT_EQ(row(1), title("A:\\*.*", "数:2"));
  EXPECT_EQ(row(2).substr(0, 13), " KEEP    .TXT");
  EXPECT_EQ(row(3).substr(0, 18), dir_start("WORK     BAT"));
  EXPECT_EQ(row(4), "");
}

TEST_F(SelectorTest, DirectoryWithExtensionIsEnteredAndLeft) {
  make_directory("SUB.DIR");
  s.write_file("SUB.DIR/INNER.TXT", "inner");
  touch("SUB.DIR", 2010, 10, 10, 10, 10, 10);
  start();
  EXPECT_FALSE(select(""));
  EXPECT_EQ(row(2), dir_row("SUB      DIR", "10-10-10 10:10:10"));

  EXPECT_FALSE(select("<Enter>"));
  EXPECT_EQ(app.current_path, "A:\\SUB.DIR\\");
  EXPECT_EQ(row(1), title("A:\\SUB.DIR\\*.*", "数:2"));
  EXPECT_EQ(row(2), PARENT_ROW);
  EXPECT_EQ(s.attrs(2), "." + std::string(78, '#') + ".");
  EXPECT_EQ(row(3).substr(0, 13), " INNER   .TXT");

  // Each select() runs the command afresh, but the current path outlives the run. The list opens
  // in SUB.DIR with the parent entry selected, so Enter leaves the directory.
  EXPECT_FALSE(select("<Enter>"));
  EXPECT_EQ(app.current_path, "A:\\");
  EXPECT_EQ(row(2).substr(0, 13), " SUB      DIR");
  EXPECT_EQ(s.attrs(2).substr(1, 78), std::string(78, '#'));
}

TEST_F(SelectorTest, MoreThanFortyEntriesShowTheFirstForty) {
  // Numbers from 101 up keep three digits, so the order by name is also the order by number.
  for (int i = 1; i <= 45; ++i) s.write_file("F" + std::to_string(100 + i) + ".TXT", "x");
  start();
  EXPECT_FALSE(select(""));
  EXPECT_EQ(row(1), title("A:\\*.*", "数:40以上!"));
  EXPECT_EQ(row(2).substr(0, 13), " F101    .TXT");
  // Rows 2 to 23 hold 22 entries, so the last one drawn is F122 although 40 are kept.
  EXPECT_EQ(row(23).substr(0, 13), " F122    .TXT");
}

TEST_F(SelectorTest, DownAndUpScrollTheListOneLineAtATime) {
  for (int i = 1; i <= 30; ++i) s.write_file("F" + std::to_string(100 + i) + ".TXT", "x");
  start();
  std::string script;
  // 21 steps take the selection from entry 1 to entry 22, the last row, without scrolling yet.
  for (int i = 0; i < 21; ++i) script += "<Down>";
  EXPECT_FALSE(select(script));
  EXPECT_EQ(row(23).substr(0, 13), " F122    .TXT");
  EXPECT_EQ(s.attrs(23).substr(1, 78), std::string(78, '#'));
  EXPECT_EQ(s.attrs(22), std::string(80, '.'));

  // The new run starts at the top again, so the script repeats the first 21 steps. Two more reach
  // entry 24, and the rows then show entries 3 to 24.
  EXPECT_FALSE(select(script + "<Down><Down>"));
  EXPECT_EQ(row(2).substr(0, 13), " F103    .TXT");
  EXPECT_EQ(row(23).substr(0, 13), " F124    .TXT");
  EXPECT_EQ(s.attrs(23).substr(1, 78), std::string(78, '#'));

  std::string up;
  // 22 steps up from entry 24 end on entry 2. The list scrolls back only when the selection would
  // pass the top row, so entries 2 to 23 are shown.
  for (int i = 0; i < 22; ++i) up += "<Up>";
  EXPECT_FALSE(select(script + "<Down><Down>" + up));
  EXPECT_EQ(row(2).substr(0, 13), " F102    .TXT");
  EXPECT_EQ(s.attrs(2).substr(1, 78), std::string(78, '#'));
  EXPECT_EQ(row(23).substr(0, 13), " F123    .TXT");
  EXPECT_EQ(row(1), title("A:\\*.*", "数:30"));
}

TEST_F(SelectorTest, MovesStopAtTheEndsOfTheList) {
  s.write_file("ONE.TXT", "1");
  s.write_file("TWO.TXT", "2");
  start();
  EXPECT_FALSE(select("<Up><Down><Down><Down>"));
  EXPECT_EQ(s.attrs(2), std::string(80, '.'));
  EXPECT_EQ(s.attrs(3).substr(1, 78), std::string(78, '#'));
  EXPECT_EQ(row(4), "");
}

TEST_F(SelectorTest, GoingUpHighlightsTheDirectoryJustLeft) {
  make_directory("DATA/SUB");
  make_directory("DATA/ALPHA");
  start("DATA/SUB");
  EXPECT_FALSE(select(""));
  EXPECT_EQ(row(1), title("A:\\DATA\\SUB\\*.*", "数:1"));
  EXPECT_EQ(row(2), PARENT_ROW);

  EXPECT_FALSE(select("<Enter>"));
  EXPECT_EQ(row(1), title("A:\\DATA\\*.*", "数:3"));
  EXPECT_EQ(row(2), PARENT_ROW);
  EXPECT_EQ(row(3).substr(0, 18), dir_start("ALPHA"));
  EXPECT_EQ(row(4).substr(0, 18), dir_start("SUB"));
  EXPECT_EQ(s.attrs(4).substr(1, 78), std::string(78, '#'));
  EXPECT_EQ(s.attrs(2), std::string(80, '.'));

  // A fresh run selects the parent entry again, not SUB: one step down from there is ALPHA.
  EXPECT_FALSE(select("<Down><Enter>"));
  EXPECT_EQ(row(1), title("A:\\DATA\\ALPHA\\*.*", "数:1"));
}

TEST_F(SelectorTest, DirectoryLeftBeyondTheFirstScreenfulStandsOnTheLastRow) {
  make_directory("DATA/SUB");
  for (int i = 1; i <= 28; ++i) s.write_file("DATA/F" + std::to_string(100 + i) + ".TXT", "x");
  start("DATA/SUB");
  EXPECT_FALSE(select("<Enter>"));
  // ".." is entry 1, F101..F128 entries 2 to 29, SUB entry 30: entries 9 to 30 are drawn.
  EXPECT_EQ(row(2).substr(0, 13), " F108    .TXT");
  EXPECT_EQ(row(23).substr(0, 18), dir_start("SUB"));
  EXPECT_EQ(s.attrs(23).substr(1, 78), std::string(78, '#'));
  // The run before ended in DATA, so SUB must be made current again before it can be left once
  // more.
  go_to("\\DATA\\SUB");
  EXPECT_FALSE(select("<Enter><Down>"));
  EXPECT_EQ(s.attrs(23).substr(1, 78), std::string(78, '#'));
  go_to("\\DATA\\SUB");
  // The selection moves from entry 30 to 29 within the rows already drawn, so it goes up one row
  // and nothing scrolls.
  EXPECT_FALSE(select("<Enter><Up>"));
  EXPECT_EQ(row(22).substr(0, 13), " F128    .TXT");
  EXPECT_EQ(s.attrs(22).substr(1, 78), std::string(78, '#'));
}

TEST_F(SelectorTest, RootHasNoParentEntry) {
  make_directory("ONLY");
  start();
  EXPECT_FALSE(select(""));
  EXPECT_EQ(row(1), title("A:\\*.*", "数:1"));
  EXPECT_EQ(row(2).substr(0, 18), dir_start("ONLY"));
}

TEST_F(SelectorTest, EmptyListSaysSoAndStillTakesItsKeys) {
  start();
  EXPECT_FALSE(select("<Enter><Down>"));
  EXPECT_EQ(row(1), title("A:\\*.*", "数:0"));
  EXPECT_EQ(row(11), std::string(26, ' ') + "ファイルが見当たりません。");
  for (int r = 2; r <= 23; ++r) EXPECT_EQ(s.attrs(r), std::string(80, '.')) << r;
  EXPECT_EQ(message_line(), KEY_HELP);
  // True says only that the command ended before the keys ran out; completed tells that nothing
  // was loaded.
  EXPECT_TRUE(select("<Esc>"));
  EXPECT_FALSE(completed);
}

TEST_F(SelectorTest, SearchPatternNarrowsTheListAndALongOneIsIgnored) {
  s.write_file("A.TXT", "a");
  s.write_file("B.CSV", "b");
  make_directory("DIR");
  start();
  EXPECT_FALSE(select("F"));
  EXPECT_EQ(message_line(), "  検索ﾌｧｲﾙ?＞*.*");
  // The prompt starts with the pattern in force, so the three backspaces clear "*.*" before the
  // new one is typed.
  EXPECT_FALSE(select("F<BS><BS><BS>*.TXT<Enter>"));
  EXPECT_EQ(search_pattern, "*.TXT");
  EXPECT_EQ(row(1), title("A:\\*.TXT", "数:1"));
  EXPECT_EQ(row(2).substr(0, 13), " A       .TXT");
  EXPECT_EQ(message_line(), KEY_HELP);

  // Five backspaces clear "*.TXT". The typed name has 13 characters, one more than 8.3 allows, so
  // the old pattern stays in force; the same name without the X has 12 and is taken below.
  EXPECT_FALSE(select("F<BS><BS><BS><BS><BS>ABCDEFGH.CSVX<Enter>"));
  EXPECT_EQ(message_line(), KEY_HELP);
  EXPECT_EQ(search_pattern, "*.TXT");
  EXPECT_EQ(row(1), title("A:\\*.TXT", "数:1"));
  EXPECT_FALSE(select("F<BS><BS><BS><BS><BS>ABCDEFGH.CSV<Enter>"));
  EXPECT_EQ(search_pattern, "ABCDEFGH.CSV");
  EXPECT_FALSE(select("F<BS><Esc>"));
  EXPECT_EQ(search_pattern, "ABCDEFGH.CSV");
}

TEST_F(SelectorTest, PatternIsKeptForTheNextUse) {
  s.write_file("A.TXT", "a");
  s.write_file("B.CSV", "b");
  start();
  EXPECT_TRUE(select("F<BS><BS><BS>*.CSV<Enter><Esc>"));
  EXPECT_FALSE(select(""));
  EXPECT_EQ(row(1), title("A:\\*.CSV", "数:1"));
}

TEST_F(SelectorTest, PipesAreNeitherListedNorOpened) {
  s.write_file("PLAIN.TXT", "text");
  // Opening a pipe for reading normally waits for a writer, so a preview that tried it could hang
  // the list.
  ASSERT_EQ(mkfifo((s.root() / "PIPE.TXT").c_str(), 0644), 0);
  start();
  EXPECT_FALSE(select(""));
  EXPECT_EQ(row(1), title("A:\\*.*", "数:1"));
  EXPECT_EQ(row(2).substr(0, 13), " PLAIN   .TXT");
}

TEST_F(SelectorTest, FileThatCannotBeOpenedShowsABlankPreview) {
  s.write_file("SECRET.TXT", "hidden words");
  s.write_file("OTHER.TXT", "more words");
  start();
  s.host.fail_open = EMFILE;
  EXPECT_FALSE(select(""));
  EXPECT_EQ(row(1), title("A:\\*.*", "数:2"));
  for (int r : {2, 3}) EXPECT_EQ(s.bytes(r).substr(15, 32), std::string(32, ' ')) << r;
  // The size does not depend on opening the file: SECRET.TXT still shows its 12 bytes beside the
  // blank preview.
  EXPECT_EQ(row(3).substr(47, 7), "     12");
  EXPECT_FALSE(worksheet_input_block.open || preview_block.open);
}

TEST_F(SelectorTest, LargeFileShowsTheLastSevenDigitsOfItsSize) {
  s.write_file("BIG.DAT", "This file is large and mostly empty space");
  std::filesystem::resize_file(s.root() / "BIG.DAT", 12345678);
  start();
  EXPECT_FALSE(select(""));
  // Without its blanks the text has 34 characters and is cut at 32, so it runs straight into the
  // size. That column has 7 digits, and the leading 1 of 12345678 is lost.
  EXPECT_EQ(row(2).substr(0, 54), " BIG     .DAT  Thisfileislargeandmostlyemptyspa2345678");
}

TEST_F(SelectorTest, CancelReturnsZeroAndKeepsTheSheet) {
  s.write_file("A.TXT", "a");
  start();
  set_cell_text(1, 1, "keep");
  EXPECT_TRUE(select("<C-c>"));
  EXPECT_FALSE(completed);
  EXPECT_EQ(cell_text(1, 1), "keep");
}

TEST_F(SelectorTest, FailedLoadEndsTheSelector) {
  s.write_file("GONE.TXT", "a");
  start();
  // The file goes away after it was listed, while the selector waits for a key.
  s.keys.resize_context = &s;
  // The scenario arrives through resize_context, since the function captures nothing. It leaves
  // the console alone, so the resize key serves only as a moment between the listing and Enter.
  s.keys.on_resize = [](int, void *scenario) {
    std::filesystem::remove(static_cast<Scenario *>(scenario)->root() / "GONE.TXT");
  };
  EXPECT_TRUE(select("<Resize:25><Enter>"));
  EXPECT_FALSE(completed);
  EXPECT_EQ(message_line(), "ファイルが有りません。");
}

// UTF-8 text from another tool would load as mojibake and be mangled by a save: the selector
// refuses it as the command line does, and the sheet stays as it was.
TEST_F(SelectorTest, AUtf8FileWithAByteOrderMarkIsRefusedAndNothingLoaded) {
  s.write_file("UTF8.CSV", "\xEF\xBB\xBF品名,1\r\n");
  start();
  set_cell_text(1, 1, "keep");
  EXPECT_TRUE(select("<Enter>"));
  EXPECT_FALSE(completed);
  EXPECT_EQ(message_line(),
            "UTF-8 text (byte order mark), not Shift-JIS: mta --import UTF8.CSV WORKSHEET");
  EXPECT_EQ(cell_text(1, 1), "keep");
  EXPECT_NE(app.current_file_name.str(), "UTF8.CSV");
}

// A disk image of zeros used to be read byte by byte to its end, which froze the list for
// minutes; the preview now reads the head of a file in blocks.
TEST_F(SelectorTest, ZeroFilledImageIsPreviewedFromItsHeadOnly) {
  s.write_file("DISK.IMG", "");
  std::filesystem::resize_file(s.root() / "DISK.IMG", 12'000'000);
  start();
  // The counters are cleared after start-up, so the limits below apply to the selector's own
  // reads.
  s.host.read_calls = s.host.bytes_read = 0;
  EXPECT_FALSE(select(""));
  EXPECT_EQ(row(2).substr(0, 54), " DISK    .IMG" + std::string(34, ' ') + "2000000");
  EXPECT_LE(s.host.bytes_read, 4096);
  EXPECT_LE(s.host.read_calls, 5);
}

TEST_F(SelectorTest, PreviewSkipsNulAnd1AhOnlyWithinTheHeadOfTheFile) {
  struct Case {
    std::string bytes;
    const char *preview;
  };
  // The head is 4096 bytes. In the first case "def" starts at byte 3003 and is found; in the
  // second it starts at 4096, just past the head; in the third "lost" starts at 5000.
  const Case cases[] = {
      {"abc" + std::string(1000, '\0') + std::string(2000, '\x1A') + "def", "abcdef"},
      {"abc" + std::string(4093, '\0') + "def", "abc"},
      {std::string(5000, '\0') + "lost", ""},
  };
  for (const Case &c : cases) {
    s.write_file("HEAD.DAT", c.bytes);
    start();
    EXPECT_FALSE(select(""));
    EXPECT_EQ(s.bytes(2).substr(15, 32),
              sj(c.preview) + std::string(32 - sj(c.preview).size(), ' '))
        << c.preview;
  }
}

TEST_F(SelectorTest, PreviewOfASmallFileTakesOneRead) {
  s.write_file("WORDS.TXT", std::string(300, 'w'));
  start();
  s.host.read_calls = 0;
  EXPECT_FALSE(select(""));
  EXPECT_EQ(s.bytes(2).substr(15, 32), std::string(32, 'w'));
  // The 32 characters needed are all in the first block, so a second read would be wasted.
  EXPECT_EQ(s.host.read_calls, 1);
}

} // namespace

namespace {

// ünï.txt has characters that Shift-JIS lacks: the selector lists it under its alias, which
// loads it and saves back into it; its bytes read as Shift-JIS (ﾃｼNﾃｯ.TXT) are a new name.
TEST_F(SelectorTest, AHostNameWithoutAShiftJisFormIsListedTypedAndSavedByItsAlias) {
  s.write_file("ünï.txt", "umlauts,1\r\n");
  start();
  EXPECT_FALSE(select(""));
  EXPECT_EQ(row(2).substr(0, 13), " N~1     .TXT");
  EXPECT_TRUE(select("<Enter>"));
  EXPECT_TRUE(completed);
  EXPECT_EQ(app.current_file_name, "N~1.TXT");

  Scenario typed;
  typed.write_file("ünï.txt", "umlauts,1\r\n");
  // The first save creates a new file under the kana name. The second goes through the alias and
  // needs Y because that file exists. Both write the same sheet, so equal contents, different from
  // the original line, show that the alias led to ünï.txt.
  typed.run("<Esc>FSﾃｼNﾃｯ.TXT<Enter><Esc>FSN~1.TXT<Enter>Y<Esc>Q");
  EXPECT_EQ(typed.read_file("ünï.txt"), typed.read_file("ﾃｼNﾃｯ.TXT"));
  EXPECT_NE(typed.read_file("ünï.txt"), "umlauts,1\r\n");
}

} // namespace
