// The worksheet file: saving in the three data output formats, the overwrite question, loading
// foreign and damaged files, and saves that fail without harming the file they replace.
#include <cerrno>
#include <filesystem>
#include <set>

#include "core/to_index.h"
#include "editing/confirmation.h"
#include "files/sheet_writer.h"
#include "files/worksheet.h"
#include "tests/files_fixture.h"
#include "tests/support/round_trip.h"

namespace {

// The width line of a sheet whose seven columns still have the starting width of 10. A save ends
// with it, so expected files are built as the data lines plus WIDTHS.
const std::string WIDTHS = "※列幅 10 10 10 10 10 10 10"_sj + "\r\n";

class WorksheetTest : public FilesTest {
protected:
  void SetUp() override { start(); }

  // Saves under the name typed at the prompt; returns the file's bytes.
  std::string save_as(const std::string &name) {
    // The keys go in before the call, and they are added to whatever name the prompt already
    // offers. With a current file name set, a test must first type enough <BS> to empty the
    // prompt. A name that exists would also raise the overwrite question, which is not answered
    // here.
    s.keys.type(name + "<Enter>");
    completed = save_worksheet(false);
    return s.read_file(name);
  }

  // load_worksheet takes the name from app.input_buffer and asks no prompt for it, so no keys are
  // typed. An existing file of that name is simply written anew by the test.
  void load(const std::string &name, std::string_view bytes) {
    s.write_file(name, bytes);
    app.input_buffer.set(name);
    completed = load_worksheet(ask_before_clearing);
  }

  bool completed = false; // the last save or load

  std::string text(int col, int row) const { return std::string(cell_text(col, row)); }

  // Nothing but the named files in the drive's root (no scratch file left behind).
  void expect_only_files(std::set<std::string> names) { EXPECT_EQ(names_in(s.root()), names); }
};

// Format 3 puts labels and formulas in quotes and leaves numbers bare. The second line ends in a
// comma because the used extent is three columns wide: C2 is empty but still gets its field.
TEST_F(WorksheetTest, SavesTheExampleInFormatThree) {
  set_cells({{1, 1, "品名"}, {2, 1, "数量"}, {3, 1, "+B2*2"}, {1, 2, "りんご"}, {2, 2, "12"}});
  app.data_output_format = 3;
  EXPECT_EQ(save_as("KEEP.TXT"),
            crlf_lines({"\"品名\",\"数量\",\"+B2*2\"", "\"りんご\",12,"}) + WIDTHS);
  EXPECT_TRUE(completed);
  // The position of the last 処理中 equals the line's length less its own, which means the message
  // ends with it.
  EXPECT_EQ(message_line().rfind("処理中"), message_line().size() - std::string("処理中").size());
}

// Format 1 quotes each filled cell, format 2 none, and format 3 leaves bare what looks like a
// number or an expression of digits and signs: 12.5, - and 1-2. An empty cell gets no quotes in
// any of them, so B1 is two commas in a row and A2 a leading comma.
TEST_F(WorksheetTest, QuotesFollowTheDataOutputFormat) {
  struct Case {
    int format;
    std::string expected;
  } cases[] = {
      {1, crlf_lines({"\"a\",,\"b\",\"12.5\"", ",\"-\",\"1-2\",\"@SUM(A1..A2)\""})},
      {2, crlf_lines({"a,,b,12.5", ",-,1-2,@SUM(A1..A2)"})},
      {3, crlf_lines({"\"a\",,\"b\",12.5", ",-,1-2,\"@SUM(A1..A2)\""})},
  };
  for (auto &c : cases) {
    // A new start empties the sheet and the current file name, so the prompt is blank again. The
    // format is part of the file name, which keeps the overwrite question away.
    start();
    set_cells({{1, 1, "a"},
               {3, 1, "b"},
               {4, 1, "12.5"},
               {2, 2, "-"},
               {3, 2, "1-2"},
               {4, 2, "@SUM(A1..A2)"}});
    app.data_output_format = c.format;
    EXPECT_EQ(save_as("F" + std::to_string(c.format) + ".TXT"), c.expected + WIDTHS) << c.format;
  }
}

// The writer takes the format it is given, whatever the setting says, and leaves the line ends to
// where its lines go.
TEST_F(WorksheetTest, TheWriterWritesTheFormatItIsGiven) {
  set_cells({{1, 1, "a"}, {2, 1, "12"}});
  set_column_width(3, 7);
  const std::string width_line = "※列幅 10 10 7 10 10 10 10"_sj;
  const std::pair<WorksheetFormat, std::string> cases[] = {
      {WorksheetFormat::QuotedAll, "\"a\",\"12\""},
      {WorksheetFormat::Bare, "a,12"},
      {WorksheetFormat::QuotedLabels, "\"a\",12"},
  };
  for (const auto &[format, data_line] : cases) {
    // The setting stays at 2 while the writer is handed each format in turn. A writer that looked
    // at the setting would give a,12 for the quoted formats as well.
    app.data_output_format = 2;
    EXPECT_EQ(lines_of(worksheet_writer(format)), (std::vector<std::string>{data_line, width_line}))
        << static_cast<int>(format);
  }
}

TEST_F(WorksheetTest, ASheetThatNeverHeldTextIsTheWidthLineAlone) {
  EXPECT_EQ(save_as("EMPTY"), WIDTHS);
}

// The extent is taken while C3 still holds its text, and clearing the cell afterwards does not
// shrink it. The save therefore writes three rows of three fields, a,, and twice ,, although A1 is
// the last text left.
TEST_F(WorksheetTest, TheUsedExtentKeepsRowsAndColumnsThatWereCleared) {
  set_cells({{3, 3, "x"}});
  update_used_extent();
  clear_cell(3, 3);
  set_cells({{1, 1, "a"}});
  set_column_width(2, 7);
  EXPECT_EQ(save_as("X.TXT"), "a,,\r\n,,\r\n,,\r\n" + "※列幅 10 7 10 10 10 10 10"_sj + "\r\n");
}

TEST_F(WorksheetTest, FortyByteTextsInQuotesLoadBackTheSame) {
  std::string forty = sjis::from_utf8("漢字を二十文字並べた四十バイトのテキストです");
  // The text is 22 two-byte characters, 44 bytes in Shift-JIS. Cutting at 40 leaves 20 whole
  // characters, so the cut does not split a pair.
  forty.resize(40);
  ASSERT_EQ(forty.size(), 40u);
  // In quotes a 40-byte text is a field of 42 bytes, so the quotes have to go before the limit of
  // 40 is applied; otherwise the end of the text would be lost. Format 1 quotes both cells, while
  // format 3 writes the 40 digits bare.
  for (int format : {1, 3}) {
    start();
    set_cell_text(1, 1, forty);
    set_cell_text(2, 1, "1234567890123456789012345678901234567890");
    app.data_output_format = format;
    std::string name = "FORTY" + std::to_string(format);
    save_as(name);
    // Without this the texts set above would still be in the sheet, and the comparison would pass
    // even if the load did nothing.
    clear_sheet();
    app.input_buffer.set(name);
    completed = load_worksheet(ask_before_clearing);
    EXPECT_EQ(text(1, 1), forty) << format;
    EXPECT_EQ(text(2, 1), "1234567890123456789012345678901234567890") << format;
  }
}

// The argument true stands for the exit menu: the current name is used as it is. NEW.TXT does not
// exist yet, so the overwrite question does not come up either.
TEST_F(WorksheetTest, FromTheExitMenuTheCurrentFileIsSavedWithoutAPrompt) {
  app.current_file_name.set("NEW.TXT");
  set_cells({{1, 1, "a"}});
  completed = save_worksheet(true); // no key is typed: a prompt would end the script
  EXPECT_EQ(s.read_file("NEW.TXT"), crlf_lines({"a"}) + WIDTHS);
  EXPECT_TRUE(completed);
  EXPECT_EQ(app.current_file_name.str(), "NEW.TXT");
}

TEST_F(WorksheetTest, ThePromptOffersTheCurrentFileAndACancelSavesNothing) {
  app.current_file_name.set("KEEP.TXT");
  s.keys.type("<Esc>");
  completed = save_worksheet(false);
  EXPECT_EQ(message_line(), "  保存ﾌｧｲﾙ?＞KEEP.TXT");
  EXPECT_FALSE(completed);
  EXPECT_FALSE(s.exists("KEEP.TXT"));
  // Eight <BS> take away the eight characters of KEEP.TXT. Enter on the emptied prompt counts as a
  // cancel, the same as <Esc>.
  s.keys.type("<BS><BS><BS><BS><BS><BS><BS><BS><Enter>");
  completed = save_worksheet(false);
  EXPECT_FALSE(completed);
  expect_only_files({});
}

// Enter alone takes the first choice, which replaces the file, and two steps to the right reach
// the third, which gives up. For R the prompt holds the old name again: three <BS> and CSV turn
// KEEP.TXT into KEEP.CSV, which is written while KEEP.TXT keeps its bytes. Writing under the new
// name counts as completed, leaving the question or the rename prompt does not.
TEST_F(WorksheetTest, TheOverwriteQuestion) {
  struct Case {
    const char *keys;
    bool replaced;
    const char *renamed_to; // the file written instead, or null
  } cases[] = {
      {"Y", true, nullptr},
      {"<Enter>", true, nullptr},
      {"N", false, nullptr},
      {"<Esc>", false, nullptr},
      {"<Right><Right><Enter>", false, nullptr},
      {"R<BS><BS><BS>CSV<Enter>", false, "KEEP.CSV"},
      {"R<Esc>", false, nullptr},
  };
  for (auto &c : cases) {
    start();
    s.write_file("KEEP.TXT", "old\r\n");
    // A KEEP.CSV left in place would bring up the question again under the new name. remove() just
    // returns false when there is no such file.
    std::filesystem::remove(s.root() / "KEEP.CSV");
    set_cells({{1, 1, "new"}});
    s.keys.type(std::string("KEEP.TXT<Enter>") + c.keys);
    completed = save_worksheet(false);
    EXPECT_EQ(s.read_file("KEEP.TXT"), c.replaced ? crlf_lines({"new"}) + WIDTHS : "old\r\n")
        << c.keys;
    if (c.renamed_to) { EXPECT_EQ(s.read_file(c.renamed_to), crlf_lines({"new"}) + WIDTHS); }
    EXPECT_EQ(completed, c.replaced || c.renamed_to) << c.keys;
  }
}

// With no key left, the question throws ScriptExhausted and leaves the screen as it stood while
// waiting, which lets the test read it. A.TXT is still in the input buffer, so confirm_overwrite
// can be called directly to go on from there.
TEST_F(WorksheetTest, TheQuestionShowsItsChoicesAndAsksAgainForANameThatExists) {
  s.write_file("A.TXT", "a");
  s.write_file("B.TXT", "b");
  s.keys.type("A.TXT<Enter>");
  EXPECT_THROW(save_worksheet(false), ScriptExhausted);
  EXPECT_EQ(message_line(), "  上書いいですか?   [Y]更新  [R]改名  [N]中止");
  // The cursor stands on the Y of [Y]: two blanks, seven double-width characters, the question
  // mark and three blanks fill columns 1 to 20, the bracket is 21 and the letter 22.
  EXPECT_EQ(s.console.cursor_position(), 22);
  // R offers A.TXT for editing, five <BS> clear it, and B.TXT exists too. The question therefore
  // returns instead of a save, and the script runs out there.
  s.keys.type("R<BS><BS><BS><BS><BS>B.TXT<Enter>");
  EXPECT_THROW(confirm_overwrite(), ScriptExhausted);
  EXPECT_EQ(message_line(), "  上書いいですか?   [Y]更新  [R]改名  [N]中止");
  s.keys.type("N");
  EXPECT_FALSE(confirm_overwrite());
}

TEST_F(WorksheetTest, ANameIsAskedAboutOnlyWhenAFileMatchesIt) {
  std::filesystem::create_directory(s.root() / "SUB");
  s.write_file(".HID", "h");
  app.input_buffer.set("SUB");
  EXPECT_TRUE(confirm_overwrite()); // a directory counts only after the file selector ran
  // The mask is shared state that decides what a name can match. With the selector's mask the same
  // SUB is found, and the question is asked where it was skipped before.
  find_attribute_mask = SELECTOR_FIND_MASK;
  s.keys.type("N");
  EXPECT_FALSE(confirm_overwrite());
}

// Each fault shows its text, leaves the command not completed and the old file as it was.
TEST_F(WorksheetTest, AFailedSaveLeavesTheOldFileByteForByte) {
  // Each fault hits another step of a save: creating the file, writing, flushing, closing and
  // renaming. The old file survives even a failed rename because the new bytes go to a file of
  // their own first and take the place of the old one in the last step. An errno can decide the
  // text: ENOSPC from creating reports the number of files, EROFS a failed creation.
  struct Case {
    const char *what;
    void (*fault)(TestHost &);
    const char *text;
  } cases[] = {
      {"disk full", [](TestHost &h) { h.write_budget = 5; }, "ディスク容量限界です。"},
      {"no room at once", [](TestHost &h) { h.write_budget = 0; }, "ディスク容量限界です。"},
      {"EIO", [](TestHost &h) { h.fail_write = EIO, h.writes_before_failure = 0; },
       "ファイルの書き込みで異常が発生しました。"},
      {"close", [](TestHost &h) { h.fail_close = EIO; }, "ファイルクローズエラー。"},
      {"create", [](TestHost &h) { h.fail_create = EROFS; }, "ファイルの生成に異常が有ります。"},
      {"flush", [](TestHost &h) { h.fail_sync = EIO; }, "ファイルの書き込みで異常が発生しました。"},
      {"no inode", [](TestHost &h) { h.fail_create = ENOSPC; },
       "ディスク上の総ファイル数が限界です。"},
      {"rename", [](TestHost &h) { h.fail_rename = EXDEV; }, "ファイルクローズエラー。"},
  };
  // This content has no width line and ends in 1Ah, so it differs from anything the save would
  // write for the new sheet. A target that had been touched would show.
  const std::string old = "old,data\r\n\x1A";
  for (auto &c : cases) {
    start();
    // start() does not reset the host's faults, so they are cleared here before the next case sets
    // its own. A budget of -1 means no limit on the bytes written, whereas 0 means a full disk.
    s.host.write_budget = -1;
    s.host.fail_write = s.host.fail_close = s.host.fail_create = s.host.fail_rename = 0;
    s.host.fail_sync = 0;
    s.write_file("KEEP.TXT", old);
    c.fault(s.host);
    // At 30 bytes the text is longer than the budget of 5, so the disk fills in the middle of the
    // write and not before it.
    set_cells({{1, 1, "a long enough line of new data"}});
    s.keys.type("KEEP.TXT<Enter>Y");
    completed = save_worksheet(false);
    EXPECT_EQ(message_line(), c.text) << c.what;
    EXPECT_FALSE(completed) << c.what;
    EXPECT_EQ(s.read_file("KEEP.TXT"), old) << c.what;
    expect_only_files({"KEEP.TXT"});
  }
}

// On POSIX systems a rename may replace a read-only file as long as its directory can be written,
// so the target's own permissions have to be looked at before it is replaced. Both targets must
// give the message of a failed creation.
TEST_F(WorksheetTest, AReadOnlyTargetOrADirectoryIsRefusedAsCreatingIt) {
  s.write_file("RO.TXT", "keep");
  std::filesystem::permissions(s.root() / "RO.TXT", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::group_read);
  std::filesystem::create_directory(s.root() / "DIR.TXT");
  for (const char *name : {"RO.TXT", "DIR.TXT"}) {
    // With the mask at 0 a directory does not match the name, so DIR.TXT goes straight to the save
    // without a question. RO.TXT is a file and does raise it, which is why its keys end in Y.
    find_attribute_mask = 0;
    s.keys.type(std::string(name) + "<Enter>" + (std::string(name) == "RO.TXT" ? "Y" : ""));
    completed = save_worksheet(false);
    EXPECT_EQ(message_line(), "ファイルの生成に異常が有ります。") << name;
    EXPECT_FALSE(completed);
  }
  EXPECT_EQ(s.read_file("RO.TXT"), "keep");
}

// The names break the DOS form in different ways: a blank, a plus sign, a wildcard, nine
// characters before the dot where eight fit, and four after it where three fit. The test comes
// before anything is created, so the directory stays empty.
TEST_F(WorksheetTest, ANameThatFailsTheTestTouchesNoFile) {
  for (const char *name : {"MY FILE.TXT", "A+B.TXT", "*.TXT", "NINECHARS.TXT", "A.TEXT"}) {
    start();
    s.keys.type(std::string(name) + "<Enter>");
    completed = save_worksheet(false);
    EXPECT_EQ(message_line(), "ファイル名が誤りです。") << name;
    EXPECT_FALSE(completed);
    expect_only_files({});
  }
}

// KEEP.TXT finds keep.txt, and the save must land on that entry. Otherwise a file system that
// tells case apart would end up with both. As the new bytes arrive in a new file, the permissions
// of the old one have to be carried over to it.
TEST_F(WorksheetTest, SavingReplacesTheFileFoundUnderAnotherCaseAndKeepsItsPermissions) {
  s.write_file("keep.txt", "old");
  std::filesystem::permissions(s.root() / "keep.txt", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write);
  set_cells({{1, 1, "new"}});
  s.keys.type("KEEP.TXT<Enter>Y");
  completed = save_worksheet(false);
  EXPECT_EQ(s.read_file("keep.txt"), crlf_lines({"new"}) + WIDTHS);
  expect_only_files({"keep.txt"});
  EXPECT_EQ(std::filesystem::status(s.root() / "keep.txt").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// ---- loading ----

TEST_F(WorksheetTest, LoadFillsCellsSetsTheNameAndEndsCompleted) {
  // E5 lies outside the two rows of the file, so it becomes empty only if the load clears the
  // whole sheet before filling it.
  set_cells({{5, 5, "stale"}});
  load("KEEP.TXT", crlf_lines({"\"品名\",\"数量\",\"+B2*2\"", "\"りんご\",12,"}) +
                       "※列幅 8 9 10 11 12 13 8"_sj + "\r\n");
  EXPECT_EQ(text(1, 1), sjis::from_utf8("品名"));
  EXPECT_EQ(text(3, 1), "+B2*2");
  EXPECT_EQ(text(2, 2), "12");
  EXPECT_EQ(text(3, 2), "");
  EXPECT_EQ(text(5, 5), "");
  EXPECT_EQ(column_width(1), 8);
  EXPECT_EQ(column_width(6), 13);
  EXPECT_EQ(app.current_file_name.str(), "KEEP.TXT");
  EXPECT_TRUE(completed);
  EXPECT_EQ(app.current_col, 1);
  EXPECT_EQ(app.current_row, 1);
}

// The empty second line counts as a row, so c belongs in A3 and the extent ends at row 3. A final
// line end or 1Ah must not add a fourth row. The case with a NUL gives its length of 11 because a
// string built from the literal alone would stop at that NUL.
TEST_F(WorksheetTest, ForeignLineEndsLoadTheSame) {
  const std::string rows[] = {"a,b", "", "c"};
  struct Case {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"CR LF", "a,b\r\n\r\nc\r\n"},
      {"LF only", "a,b\n\nc\n"},
      {"final 1Ah", "a,b\r\n\r\nc\r\n\x1A"},
      {"no final line end", "a,b\r\n\r\nc"},
      {"1Ah after the last line", "a,b\n\nc\x1A"},
      {"NUL and CR at line ends", std::string("a,b\r\r\0\n\nc\r\n", 11)},
  };
  for (auto &c : cases) {
    start();
    load("F.TXT", c.bytes);
    EXPECT_EQ(text(1, 1) + "|" + text(2, 1) + "|" + text(1, 2) + "|" + text(1, 3), "a|b||c")
        << c.what;
    update_used_extent();
    EXPECT_EQ(sheet.used_extent.row, 3) << c.what;
  }
}

TEST_F(WorksheetTest, ALineOverTheLineBufferDoesNotStopTheLoad) {
  std::string huge(5000, 'x');
  // A comma after every 30 characters makes fields that fit a cell. Seven columns use about the
  // first 217 bytes; the rest of the 5000 has to be skipped up to the line end, or its remains
  // would land in row 2 in place of next,row.
  for (size_t i = 30; i < huge.size(); i += 31) huge[i] = ',';
  load("BIG.TXT", huge + "\r\nnext,row\r\n");
  EXPECT_EQ(text(1, 1), std::string(30, 'x'));
  EXPECT_EQ(text(7, 1), std::string(30, 'x'));
  EXPECT_EQ(text(1, 2), "next");
  EXPECT_EQ(text(2, 2), "row");
}

TEST_F(WorksheetTest, AtMost150RowsAndAWidthLineAs151stAreRead) {
  std::string file;
  for (int k = 1; k <= 150; ++k) file += "r" + std::to_string(k) + "\r\n";
  load("ROWS.TXT", file + "※列幅 5 5 5 5 5 5 5"_sj + "\r\nlost\r\n※列幅 9 9 9 9 9 9 9"_sj + "\r\n");
  EXPECT_EQ(text(1, 150), "r150");
  EXPECT_EQ(column_width(1), 5);

  std::string many;
  for (int k = 1; k <= 160; ++k) many += "r" + std::to_string(k) + "\n";
  load("MANY.TXT", many + "※列幅 7 7 7 7 7 7 7"_sj + "\n");
  EXPECT_EQ(text(1, 150), "r150");
  EXPECT_EQ(column_width(1), 5); // the width line after line 151 is never read
}

// Each width is brought into 1 to 40, and the seven together may not pass 71, with at least 1 kept
// back for each column still to come. For 9, -2, 40, 41 the first three become 9, 1 and 40; 71 -
// 50 leaves 21, less 3 for the last three columns gives 18, and those get 1 each. In the same way
// 40 is followed by 71 - 40 - 5 = 26. A missing or unreadable number counts as 1.
TEST_F(WorksheetTest, WidthLinesAreTakenAnywhereAndBroughtIntoRange) {
  struct Case {
    const char *line;
    std::array<int, 7> widths;
  } cases[] = {
      {"※列幅 1 2 3 4 5 6 7", {1, 2, 3, 4, 5, 6, 7}},
      {"※列幅 5 6", {5, 6, 1, 1, 1, 1, 1}},
      {"※列幅 1 2 3 4 5 6 7 8 9", {1, 2, 3, 4, 5, 6, 7}},
      {"※列幅　,3、4，5\t6 x 1.5 -3", {3, 4, 5, 6, 1, 1, 1}},
      {"※列幅 ０９ －２ 40 41 10 10 10", {9, 1, 40, 18, 1, 1, 1}},
      {"※列幅 0 0 0 0 0 0 0", {1, 1, 1, 1, 1, 1, 1}},
      {"※列幅 40 40 40 40 40 40 40", {40, 26, 1, 1, 1, 1, 1}},
      {"12※列幅 3 3 3 3 3 3 3", {1, 3, 3, 3, 3, 3, 3}}, // the line's first three characters go
      {"abc,※列幅 7", {1, 7, 1, 1, 1, 1, 1}},
  };
  for (auto &c : cases) {
    start();
    load("W.TXT", crlf_lines({"a", c.line, "b"}));
    std::array<int, 7> widths;
    for (int col = 1; col <= 7; ++col) widths[to_index(col - 1)] = column_width(col);
    EXPECT_EQ(widths, c.widths) << c.line;
    // A width line takes up a row of the sheet although it puts no text there: b comes from the
    // third line and lands in A3, with A2 empty.
    EXPECT_EQ(text(1, 1) + "|" + text(1, 2) + "|" + text(1, 3), "a||b") << c.line;
  }
}

TEST_F(WorksheetTest, WithoutAWidthLineTheWidthsStay) {
  set_column_width(2, 4);
  load("NOW.TXT", "a\r\n");
  EXPECT_EQ(column_width(2), 4);
}

// Commas cut before quotes are looked at, so "a,b" becomes two fields, each losing the one quote
// it has. Of a field with doubled quotes just the outer pair goes, leaving "x" with its inner
// quotes. Fields after the seventh are dropped. In the last row the 81-byte field gives an empty
// cell, while the 44 letters in quotes are cut to 40.
TEST_F(WorksheetTest, FieldsAreCutAtEveryCommaAndLoseOnePairOfQuotes) {
  std::string eighty_one(81, 'q');
  std::string forty_four(44, 'z');
  load("Q.TXT", crlf_lines({"\"a,b\",c,d,e,f,g,h,i", "\"\"x\"\",\",\"\"", "表,x"}) + eighty_one +
                    ",\"" + forty_four + "\"\r\n");
  EXPECT_EQ(text(1, 1), "a");
  EXPECT_EQ(text(2, 1), "b");
  EXPECT_EQ(text(7, 1), "g");
  EXPECT_EQ(text(1, 2), "\"x\"");
  EXPECT_EQ(text(2, 2), "");
  EXPECT_EQ(text(3, 2), "");
  EXPECT_EQ(text(1, 3), sjis::from_utf8("表"));
  EXPECT_EQ(text(1, 4), "");
  EXPECT_EQ(text(2, 4), std::string(40, 'z'));
}

TEST_F(WorksheetTest, ALeadByteCutAtFortyBytesIsDropped) {
  // 39 single bytes and one two-byte character make 41. The cut at 40 would keep half of 漢, and
  // that lead byte would pair with whatever follows it in a saved file, so 39 bytes remain.
  std::string field = std::string(39, 'a') + sjis::from_utf8("漢");
  load("CUT.TXT", field + "\r\n");
  EXPECT_EQ(text(1, 1), std::string(39, 'a'));
}

// Quotes are found and texts end at whole characters: a 22h that is a second byte is no closing
// quote, and what a save could not bring back goes from a text's end.
TEST_F(WorksheetTest, FieldEndsAreTakenByCharacters) {
  // 81h is a lead byte and joins the byte after it, be it a quote or a comma. So "x 81h 22h loses
  // just its opening quote, and x 81h ,B stays one field in A1. In the case with NULs, the NUL
  // between 81h and the comma keeps the comma a separator: A1 ends as x and B1 gets B.
  struct Case {
    const char *what;
    std::string line, a1, b1;
  } cases[] = {
      {"lone lead byte at the line end", "x\x81", "x", ""},
      {"22h after a lead byte", "\"x\x81\",B", "x\x81\"", "B"},
      {"closing quote after such a pair", "\"x\x81\"\",B", "x\x81\"", "B"},
      {"lead byte cut alone at 40 bytes", std::string(39, 'a') + "\x81", std::string(39, 'a'), ""},
      {"NULs around a lone lead byte", std::string("x\0\x81\0,B", 6), "x", "B"},
      {"a pair stays", "x\x81\x81,B", "x\x81\x81", "B"},
      {"a comma as a second byte", "x\x81,B", "x\x81,B", ""},
  };
  for (auto &c : cases) {
    start();
    load("E.TXT", c.line + "\r\n");
    EXPECT_EQ(text(1, 1), c.a1) << c.what;
    EXPECT_EQ(text(2, 1), c.b1) << c.what;
  }
}

// The sequence that merged a row: "x" 81h loaded, B1 typed, saved and loaded again.
TEST_F(WorksheetTest, ATextEndingInALeadByteNoLongerTakesTheNextCellOnReload) {
  load("LEAD.TXT", "x\x81\r\n");
  set_cells({{2, 1, "B1"}, {3, 1, "C1"}});
  // The load made LEAD.TXT the current name, so the save prompt offers it. These eight <BS> empty
  // the prompt before save_as types the new name.
  s.keys.type("<BS><BS><BS><BS><BS><BS><BS><BS>");
  save_as("LEAD2.TXT");
  load("LEAD3.TXT", s.read_file("LEAD2.TXT"));
  EXPECT_EQ(text(1, 1) + "|" + text(2, 1) + "|" + text(3, 1), "x|B1|C1");
}

// round_trip_failure returns an empty string when the cells agree, and otherwise a text that the
// failed check prints. The files end their fields in lead bytes, NUL, CR, 1Ah and stray quotes,
// where a save and a second load could easily read something else.
TEST(WorksheetRoundTrip, LoadSaveLoadGivesTheSameCellsInEveryFormat) {
  const std::string files[] = {
      "x\x81\r\na,b\r\n",
      "\"x\x81\",\"y\x81\"\",z\r\n",
      std::string("a\0,b\r,c\x1A\r\nq\r\n", 13),
      "\"\"q\"\",\"r\"\"\",\"\"\r\n" + "※列幅 3 4 5 40 40 1 1"_sj + "\r\n",
  };
  for (const std::string &file : files)
    for (int format : {1, 2, 3}) EXPECT_EQ(round_trip_failure(file, format), "") << format;
}

TEST_F(WorksheetTest, BinaryGarbageLoadsWithoutHarm) {
  std::string garbage;
  uint32_t x = 12345;
  for (int i = 0; i < 20000; ++i) {
    // A fixed seed gives the same bytes in each run, so a failure can be repeated. Unsigned
    // arithmetic wraps at 32 bits by definition, and the top byte is used because the low bits of
    // such a generator repeat after short periods.
    x = x * 1103515245u + 12345u;
    garbage += static_cast<char>(x >> 24);
  }
  load("BIN.DAT", garbage);
  EXPECT_TRUE(completed);
  for (int col = 1; col <= 7; ++col) {
    EXPECT_GE(column_width(col), 1);
    EXPECT_LE(column_width(col), 40);
  }
  for (int row = 1; row <= ROW_COUNT; ++row)
    for (int col = 1; col <= COLUMN_COUNT; ++col) EXPECT_LE(cell_text(col, row).size(), 40u);
}

// GONE.TXT was not written, so the open fails. The cells, the widths and the current name must all
// survive, which requires the file to be opened before anything in the sheet is cleared.
TEST_F(WorksheetTest, AFailedLoadLeavesEverythingAsItWas) {
  set_cells({{1, 1, "kept"}});
  app.current_file_name.set("OLD.TXT");
  set_column_width(1, 5);
  app.input_buffer.set("GONE.TXT");
  completed = load_worksheet(ask_before_clearing);
  EXPECT_EQ(message_line(), "ファイルが有りません。");
  EXPECT_FALSE(completed);
  EXPECT_EQ(text(1, 1), "kept");
  EXPECT_EQ(column_width(1), 5);
  EXPECT_EQ(app.current_file_name.str(), "OLD.TXT");
}

TEST_F(WorksheetTest, ANameOverFortyEightBytesLoadsButIsNotKept) {
  s.write_file("ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/KEEP.TXT", "deep\r\n");
  app.current_file_name.set("OLD.TXT");
  // Five directories of nine characters with their backslashes make 45, and KEEP.TXT brings the
  // name to 53 bytes, over the 48 that can be kept. The cells load all the same, and OLD.TXT stays
  // the current name.
  app.input_buffer.set("ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\KEEP.TXT");
  completed = load_worksheet(ask_before_clearing);
  EXPECT_EQ(text(1, 1), "deep");
  EXPECT_EQ(app.current_file_name.str(), "OLD.TXT");
}

TEST_F(WorksheetTest, LoadingCalculatesAndClearsAnInvalidFormulaAfterThePrompt) {
  s.write_file("BAD.TXT", "21,+A1*2,+Z9,x\r\n");
  app.input_buffer.set("BAD.TXT");
  // The sheet has no column Z, so C1 cannot be calculated and the load stops to ask. The missing
  // key throws out of it with the prompt still on the screen.
  EXPECT_THROW(load_worksheet(ask_before_clearing), ScriptExhausted);
  EXPECT_EQ(message_line(), " 無効のC1(+Z9)をｸﾘｱします [実行]確認");
  s.keys.type("<Enter>");
  // The load starts over from the name still in the input buffer, and the Enter typed above now
  // answers the prompt. Clearing C1 leaves its neighbours alone: B1 is 21 * 2 = 42 and D1 keeps
  // its text.
  completed = load_worksheet(ask_before_clearing);
  EXPECT_EQ(cell_value(2, 1), 42);
  EXPECT_EQ(cell_text(3, 1), "");
  EXPECT_EQ(cell_text(4, 1), "x");
  EXPECT_TRUE(completed);
}

} // namespace
