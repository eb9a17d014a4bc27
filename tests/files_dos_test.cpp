// The DOS-like services over a temporary drive: the name test and path helpers, drives and
// directories, 8.3 names and aliases, find, the file blocks, the command interpreter and the
// internal faults.
#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "app/program.h"
#include "dos/host_paths.h"
#include "files/selector.h"
#include "tests/files_fixture.h"

namespace fs = std::filesystem;

namespace {

// The DOS side works in Shift-JIS while the literals here are UTF-8, so names and expected error
// texts pass through this before they are used or compared. Failure messages print the UTF-8 form.
std::string sj(const char *utf8) { return sjis::from_utf8(utf8); }

// ---- the name test and the path helpers ----

TEST(DosNames, TheNameTest) {
  // The 8.3 limits count bytes, not characters: 漢字四文 is four double-byte characters, exactly 8
  // bytes, and ｱｲｳｴｵ is 5. A drive letter in either case, both separators and the . and .. steps
  // are accepted in front of the name.
  for (const char *name : {"DATA", "data.txt", "KEEP.TXT", "A:KEEP.TXT", "b:\\DATA\\KEEP.TXT",
                           "..\\X.TXT", ".\\SUB\\X", "\\X", "A:\\X", "DATA/SUB/X.TXT", "表.TXT",
                           "ｱｲｳｴｵ.ｶｷｸ", "!#$%&'()._-^", "{}@~_.1", "12345678.123", "漢字四文.字"})
    EXPECT_TRUE(validate_file_name(sj(name))) << name;
  for (const char *name :
       {"MY FILE.TXT",
        "A+B.TXT",
        "*.TXT",
        "A?.TXT",
        "NINECHARS",
        "NINECHARS.TXT",
        "A.TEXT",
        "A.B.C",
        ".TXT",
        "A.",
        "",
        "X,Y",
        "A=B",
        "A;B",
        "[A]",
        "A\"B",
        "A|B",
        "A<B",
        "　.TXT",
        "ｱ､.TXT",
        "漢字五文字",
        "AB:X.TXT",
        "A:\\\\X.TXT",
        "1:X",
        "DIR\\",
        "A\\B C\\X.TXT",
        "A\tB",
        "ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH.TXT"}) {
    // Cleared so that each refusal must set the text itself; otherwise the text left by the
    // previous name would satisfy the check.
    error_text.clear();
    EXPECT_FALSE(validate_file_name(sj(name))) << name;
    EXPECT_EQ(error_text.str(), sj("ファイル名が誤りです。")) << name;
  }
}

// 表 is 95h 5Ch and ソ is 83h 5Ch in Shift-JIS, and 5Ch is also the backslash. 表\ソ is therefore 95
// 5C 5C 83 5C: a search for the last 5Ch byte would cut after ソ's second byte and leave an empty
// name, where the split belongs after the third byte.
TEST(DosNames, PathsAreSplitByCharactersNeverAtASecondByte5C) {
  struct Case {
    const char *path, *directory, *name;
  } cases[] = {
      {"KEEP.TXT", "", "KEEP.TXT"},
      {"A:KEEP.TXT", "A:", "KEEP.TXT"},
      {"B:\\DATA\\KEEP.TXT", "B:\\DATA\\", "KEEP.TXT"},
      {"DATA/KEEP.TXT", "DATA/", "KEEP.TXT"},
      {"A:\\DIR\\表", "A:\\DIR\\", "表"},
      {"表\\ソ", "表\\", "ソ"},
      {"\\", "\\", ""},
  };
  for (auto &c : cases) {
    std::string path = sj(c.path);
    SplitPath parts = split_path(path);
    EXPECT_EQ(std::string(parts.directory), sj(c.directory)) << c.path;
    EXPECT_EQ(std::string(parts.name), sj(c.name)) << c.path;
  }
  // The extension starts at the last dot. split_name does not judge the name: validate_file_name
  // refuses one with two dots, yet it is split here all the same.
  SplitName name = split_name("A.B.TXT");
  EXPECT_EQ(name.base, "A.B");
  EXPECT_EQ(name.extension, "TXT");
  EXPECT_EQ(split_name("DATA").extension, "");
  for (auto [in, out] :
       std::initializer_list<std::pair<const char *, const char *>>{{"A:\\DATA\\", "A:\\DATA"},
                                                                    {"A:\\", "A:\\"},
                                                                    {"\\", "\\"},
                                                                    {"DATA", "DATA"},
                                                                    {"\\表", "\\表"},
                                                                    {"表\\", "表"}})
    EXPECT_EQ(std::string(strip_trailing_backslash(sj(in))), sj(out)) << in;
}

// ---- drives and directories ----

class DosTest : public FilesTest {
protected:
  // Every test begins with the program started. A test that then changes MTA_DRIVES or the host's
  // start directory calls start() again, because the drives and the current path are set up there.
  void SetUp() override { start(); }
  // This changes the environment alone; the new drives show after the next start().
  void map(const std::string &drives) { s.host.env["MTA_DRIVES"] = drives; }
  std::string root(const char *sub = "") const { return (s.root() / sub).string(); }
};

// The run of letters stops at the first gap: A, B and C are drives, D is not given, so E is
// dropped although its directory exists. C stays in the run even though its directory is missing.
// A lower-case letter and a trailing slash in the mapping are accepted.
TEST_F(DosTest, DrivesFormARunFromAAndAMissingDirectoryIsNotReady) {
  fs::create_directories(s.root() / "a");
  fs::create_directories(s.root() / "b");
  map("A=" + root("a") + ";b=" + root("b") + "/;C=" + root("missing") + ";E=" + root("b"));
  start();
  EXPECT_EQ(drive_letters.str(), "ABC");
  EXPECT_EQ(current_drive(), 'A');
  EXPECT_EQ(app.current_path.str(), "A:\\");
  select_drive('c');
  EXPECT_EQ(current_drive(), 'C');
  // The missing directory behind C comes back as a flag and an empty string rather than as a stop,
  // so a caller can tell "not ready" from the root, which is "\".
  TrappedDirectory c = query_directory_trapped('C');
  EXPECT_TRUE(c.not_ready);
  EXPECT_EQ(c.directory, "");
  EXPECT_FALSE(query_directory_trapped('B').not_ready);
  EXPECT_EQ(query_directory_trapped('B').directory, "\\");
  // A letter that is no drive leaves the selection where it was, without a fault. That differs
  // from a character that is no letter, which stops the program
  // (InternalFaultsStopWithTheirTextsAndCloseOpenFiles).
  select_drive('D');
  EXPECT_EQ(current_drive(), 'C');
}

// The directory for A is never created here, so A answers with an empty directory. The host's "/"
// lies in neither mapped directory, so the second start falls back to A, and the path is "A:" with
// no backslash after it.
TEST_F(DosTest, StartUpIsOnTheDriveThatHoldsTheHostDirectory) {
  s.write_file("b/SUB/DEEP/x", "");
  map("A=" + root("a") + ";B=" + root("b"));
  s.host.start_directory = root("b/SUB/DEEP");
  start();
  EXPECT_EQ(app.current_path.str(), "B:\\SUB\\DEEP\\");
  EXPECT_EQ(app.start_path.str(), "B:\\SUB\\DEEP\\");
  EXPECT_EQ(current_directory('A'), "");
  s.host.start_directory = "/";
  start();
  EXPECT_EQ(app.current_path.str(), "A:");
}

TEST_F(DosTest, WithoutMappedDrivesAIsTheHostRoot) {
  s.host.env.erase("MTA_DRIVES");
  s.write_file("SUB/x", "");
  s.host.start_directory = root("SUB");
  start();
  std::string path = app.current_path.str();
  EXPECT_EQ(path.substr(0, 3), "A:\\");
  EXPECT_EQ(path.substr(path.size() - 5), "\\SUB\\");
  change_directory("\\");
  EXPECT_EQ(current_directory(), "\\");
}

// The rows form one walk: each starts in the directory that the row before it left, so their order
// matters. A refused change keeps the directory, and .. is refused at the root even when a valid
// name follows it. An unknown drive gives a different text from a bad path, and the last row shows
// that a success clears the earlier error.
TEST_F(DosTest, ChangingDirectories) {
  s.write_file("DATA/SUB/x", "");
  s.write_file("FILE.TXT", "");
  struct Case {
    const char *path;
    const char *directory; // afterwards
    const char *error;
  } cases[] = {
      {"DATA", "\\DATA\\", ""},
      {"SUB\\", "\\DATA\\SUB\\", ""},
      {"..", "\\DATA\\", ""},
      {"\\DATA/SUB", "\\DATA\\SUB\\", ""},
      {"A:\\", "\\", ""},
      {"..", "\\", "パス名が誤りです。"},
      {"data\\sub", "\\DATA\\SUB\\", ""},
      {"\\..\\DATA", "\\DATA\\SUB\\", "パス名が誤りです。"},
      {"\\NONE", "\\DATA\\SUB\\", "パス名が誤りです。"},
      {"\\FILE.TXT", "\\DATA\\SUB\\", "パス名が誤りです。"},
      {"\\A B", "\\DATA\\SUB\\", "パス名が誤りです。"},
      {"Z:\\", "\\DATA\\SUB\\", "カレントディレクトリ設定に異常が有ります。"},
      {".", "\\DATA\\SUB\\", ""},
  };
  for (auto &c : cases) {
    change_directory(c.path);
    EXPECT_EQ(error_text.str(), sj(c.error)) << c.path;
    EXPECT_EQ(current_directory(), c.directory) << c.path;
  }
  // change_directory is checked through current_directory, which has no drive letter;
  // read_current_path is what brings the full path, drive included, into app.current_path.
  read_current_path();
  EXPECT_EQ(app.current_path.str(), "A:\\DATA\\SUB\\");
}

TEST_F(DosTest, EachDriveKeepsItsOwnDirectory) {
  s.write_file("a/ONE/x", "");
  s.write_file("b/TWO/x", "");
  map("A=" + root("a") + ";B=" + root("b"));
  start();
  // A path with a drive moves that drive's directory but does not select the drive: A stays
  // current while B goes to \TWO\.
  change_directory("B:TWO");
  EXPECT_EQ(current_drive(), 'A');
  EXPECT_EQ(current_directory('B'), "\\TWO\\");
  change_directory("ONE");
  select_drive('B');
  EXPECT_EQ(current_directory(), "\\TWO\\");
  EXPECT_EQ(current_directory('A'), "\\ONE\\");
  // "A:x" has no backslash after the drive, so it is taken from A's own directory: it opens
  // a/ONE/x although B is the current drive.
  EXPECT_TRUE(open_for_reading(worksheet_input_block, "A:x", FILE_BUFFER_SIZE));
  close_file(worksheet_input_block);
}

TEST_F(DosTest, ADirectoryThatCannotBeReadCannotBeEntered) {
  s.write_file("LOCKED/x", "");
  s.write_file("OPEN/x", "");
  s.host.unreadable_directories = {s.root() / "LOCKED"};
  // The directory exists, so the answer is the text for a failed change, not the one for a wrong
  // path, and the current directory stays at the root.
  change_directory("LOCKED");
  EXPECT_EQ(error_text.str(), sj("カレントディレクトリ設定に異常が有ります。"));
  EXPECT_EQ(current_directory(), "\\");
  change_directory("OPEN");
  EXPECT_EQ(error_text.str(), "");
  EXPECT_EQ(current_directory(), "\\OPEN\\");
}

// Searched but not listed (execute without read permission): a named file is found by its name
// alone, in any case, and a missing one is a missing file, not a missing path; on the command
// line too.
TEST_F(DosTest, ANamedFileOpensInADirectoryThatCannotBeListed) {
  s.write_file("LOCKED/URIAGE.TXT", "a\r\n");
  s.write_file("LOCKED/lower.txt", "b\r\n");
  s.write_file("LOCKED/INNER/DEEP.TXT", "c\r\n");
  // Just LOCKED itself refuses to be listed; INNER below it can be read as usual, so the path has
  // to pass through LOCKED by name to reach DEEP.TXT.
  s.host.unreadable_directories = {s.root() / "LOCKED"};
  struct Case {
    const char *name, *error;
  } cases[] = {
      {"LOCKED\\URIAGE.TXT", ""},
      {"LOCKED\\uriage.txt", ""},
      {"LOCKED\\LOWER.TXT", ""},
      {"LOCKED\\INNER\\DEEP.TXT", ""},
      {"LOCKED\\NOPE.TXT", "ファイルが有りません。"},
      {"LOCKED\\NODIR\\URIAGE.TXT", "パス名が誤りです。"},
  };
  for (const Case &c : cases) {
    bool opened = open_for_reading(worksheet_input_block, c.name, FILE_BUFFER_SIZE);
    // An empty error text in the table means that the open must succeed.
    EXPECT_EQ(opened, *c.error == '\0') << c.name;
    EXPECT_EQ(error_text.str(), sj(c.error)) << c.name;
    // The same block serves the next row, and opening a block that is still open is an internal
    // fault.
    if (opened) close_file(worksheet_input_block);
  }
  std::string host_path = (s.root() / "LOCKED" / "URIAGE.TXT").string();
  FileArgument argument = resolve_file_argument(host_path, host_path);
  EXPECT_EQ(argument.kind, ArgumentKind::ExistingFile);
  EXPECT_EQ(argument.dos_path, "A:\\LOCKED\\URIAGE.TXT");
}

// ---- names: 8.3, aliases, case ----

std::vector<std::string> listing(const char *pattern = "*.*") {
  // find_first and find_next share find_record and obey the find_attribute_mask that the caller
  // set, so each name is copied out before the next call. Nothing is sorted here: the expected
  // lists check find's own order too.
  std::vector<std::string> names;
  for (bool found = find_first(pattern); found; found = find_next())
    names.push_back(find_record.name.str());
  return names;
}

// A name that already fits 8.3 in upper case keeps it, so DATA.TXT stays and Data.txt and
// data.txt, which would fold to the same name, become DATA~1.TXT and DATA~2.TXT. Numbers are
// counted per extension: BUDGET~1.TEX and BUDGET~1.XLS do not clash. Dots inside the base are
// dropped, and the extension is cut to three characters.
TEST_F(DosTest, LongAndCaseDifferingHostNamesGetStableAliasesThatOpenTheRightFiles) {
  s.write_file("DATA.TXT", "upper");
  s.write_file("Data.txt", "mixed");
  s.write_file("data.txt", "lower");
  s.write_file("budget report.xlsx", "budget");
  s.write_file("budget-report.text", "other budget");
  s.write_file("my.archive.tar.gz", "tar");
  s.write_file(".profile", "hidden");
  s.write_file("売上表.txt", "sales");
  // This mask lets directories and hidden entries through; .profile counts as hidden and would be
  // left out without it.
  find_attribute_mask = SELECTOR_FIND_MASK;
  std::vector<std::string> expected = {"BUDGET~1.TEX", "BUDGET~1.XLS",  "DATA.TXT",
                                       "DATA~1.TXT",   "DATA~2.TXT",    "MYARCH~1.GZ",
                                       "PROFIL~1",     sj("売上表.TXT")};
  EXPECT_EQ(listing(), expected);
  // Listed a second time to show that the aliases stay the same from one search to the next.
  EXPECT_EQ(listing(), expected);
  // An exact host name wins over the folded one: data.txt opens the lower-case file, although in
  // upper case it equals DATA.TXT. Aliases are found in either case.
  struct Case {
    const char *name, *content;
  } cases[] = {
      {"DATA.TXT", "upper"},
      {"data.txt", "lower"},
      {"Data.txt", "mixed"},
      {"DATA~1.TXT", "mixed"},
      {"data~2.txt", "lower"},
      {"BUDGET~1.XLS", "budget"},
      {"budget~1.tex", "other budget"},
      {"MYARCH~1.GZ", "tar"},
      {"売上表.txt", "sales"},
      {"PROFIL~1", "hidden"},
  };
  for (auto &c : cases) EXPECT_EQ(first_line(sj(c.name)), c.content) << c.name;
}

// A UTF-8 host name with characters that Shift-JIS lacks takes an alias of the characters it
// can show; its bytes read as Shift-JIS (ﾃｼNﾃｯ.TXT for ünï.txt) name nothing. A host name in
// Shift-JIS bytes, and a UTF-8 one that converts whole, keep their own names.
TEST_F(DosTest, AHostNameWithoutAShiftJisFormGetsAnAliasOfItsValidCharacters) {
  // Of ünï just the n survives, giving N~1.TXT; ü leaves nothing, so its alias is the bare number,
  // ~1.TXT. The bytes 93h FAh are not valid UTF-8 and are taken as Shift-JIS, where they are 日, so
  // that name needs no alias.
  s.write_file("ünï.txt", "umlauts");
  s.write_file("ü.txt", "no valid character");
  s.write_file("sj\x93\xfa.txt", "shift-jis bytes");
  s.write_file("日本.txt", "converted");
  find_attribute_mask = SELECTOR_FIND_MASK;
  EXPECT_EQ(listing(),
            (std::vector<std::string>{"N~1.TXT", "SJ\x93\xfa.TXT", "~1.TXT", sj("日本.TXT")}));
  struct Case {
    std::string name;
    const char *content;
  } cases[] = {
      {"N~1.TXT", "umlauts"},           {"n~1.txt", "umlauts"},
      {"~1.TXT", "no valid character"}, {"SJ\x93\xfa.TXT", "shift-jis bytes"},
      {sj("日本.TXT"), "converted"},
  };
  for (auto &c : cases) EXPECT_EQ(first_line(c.name), c.content) << c.name;
  // first_line answers a failed open with "!" and the error text, which keeps a failure apart from
  // any content used here.
  EXPECT_EQ(first_line(sj("ﾃｼNﾃｯ.TXT")), "!" + sj("ファイルが有りません。"));
}

// Paths are walked on names and kinds alone; the aliases on the way must still be the ones find
// lists, links followed and a dangling link left out in both.
TEST_F(DosTest, AWalkedPathNamesItsDirectoriesAsFindListsThem) {
  // The three long names share the stem LONGDI and are numbered in name order. "nil" sorts before
  // "one" and "two", so if the dangling link were counted it would take ~1 and push "two" to ~3.
  // The walk must therefore arrive at LONGDI~2.
  fs::create_directories(s.root() / "long directory one");
  fs::create_directories(s.root() / "long directory two/inner part");
  fs::create_symlink(s.root() / "missing", s.root() / "long directory nil");
  fs::create_directory_symlink(s.root() / "long directory two", s.root() / "linked dir");
  s.host.start_directory = root("long directory two/inner part");
  start();
  EXPECT_EQ(app.current_path.str(), "A:\\LONGDI~2\\INNERP~1\\");
  find_attribute_mask = SELECTOR_FIND_MASK;
  change_directory("\\");
  EXPECT_EQ(listing(), (std::vector<std::string>{"LINKED~1", "LONGDI~1", "LONGDI~2"}));
  // A path through a link keeps the link's own alias; it is not replaced by the alias of the
  // directory that the link points to.
  change_directory("\\LINKED~1\\INNERP~1");
  EXPECT_EQ(error(), "");
  EXPECT_EQ(current_directory(), "\\LINKED~1\\INNERP~1\\");
  // With two live directories there is no third alias: the dangling link has no name at all, not
  // even a late one.
  change_directory("\\LONGDI~3");
  EXPECT_EQ(error(), sj("パス名が誤りです。"));
}

TEST_F(DosTest, UpperCasingNeverChangesASecondByte) {
  std::string name = sj("ッ.txt"); // ッ is 83h 62h: its second byte is a "b"
  // Guards the premise of the test: folding byte by byte would turn 62h into 42h and so make a
  // different character, 83h 42h.
  ASSERT_EQ(name.substr(0, 2), "\x83\x62");
  ASSERT_TRUE(create_file(output_block, name, FILE_BUFFER_SIZE));
  write_line(output_block, "x");
  ASSERT_TRUE(close_file(output_block));
  // The host file keeps the case it was created with and a UTF-8 name; the upper-case form is just
  // what find shows.
  EXPECT_TRUE(s.exists("ッ.txt"));
  EXPECT_EQ(listing(), std::vector<std::string>{sj("ッ.TXT")});
  EXPECT_EQ(first_line(sj("ッ.TXT")), "x");
}

// Both names end in a 5Ch byte, so the directory and the file each test the split, the second time
// through the current directory and a path with a trailing backslash.
TEST_F(DosTest, APathIsNeverSplitAtASecondByte5C) {
  s.write_file("表/ソ.TXT", "inside");
  EXPECT_EQ(first_line(sj("表\\ソ.TXT")), "inside");
  change_directory(sj("\\表\\"));
  EXPECT_EQ(current_directory(), sj("\\表\\"));
  EXPECT_EQ(first_line(sj("ソ.TXT")), "inside");
}

// ---- find ----

TEST_F(DosTest, FindListsInDosOrderWithTheMaskAndAttributes) {
  s.write_file("SUB/B.TXT", "12345");
  s.write_file("SUB/a.txt", "");
  s.write_file("SUB/.hid", "");
  s.write_file("SUB/NOEXT", "");
  s.write_file("SUB/DIR.X/y", "");
  s.write_file("SUB/RO.TXT", "");
  // Without owner write permission the file gets the read-only attribute, which the table below
  // expects.
  fs::permissions(s.root() / "SUB/RO.TXT", fs::perms::owner_read);
  // A pipe is neither a file nor a directory, so it must be absent from the lists and not found by
  // its own name either.
  ASSERT_EQ(mkfifo((s.root() / "SUB/PIPE").c_str(), 0600), 0);
  fs::create_symlink(s.root() / "SUB/B.TXT", s.root() / "SUB/LINK.TXT");
  change_directory("SUB");
  // With the mask as it is after the start, directories and hidden entries are left out, while a
  // link to a file is listed like a file.
  EXPECT_EQ(listing(), (std::vector<std::string>{"A.TXT", "B.TXT", "LINK.TXT", "NOEXT", "RO.TXT"}));
  find_attribute_mask = SELECTOR_FIND_MASK;
  EXPECT_EQ(listing(), (std::vector<std::string>{".", "..", "A.TXT", "B.TXT", "DIR.X", "HID~1",
                                                 "LINK.TXT", "NOEXT", "RO.TXT"}));
  // "*" without a dot asks for an empty extension, so it finds NOEXT and the dot entries but no
  // .TXT file. Below, "?" stands for a single character and leaves out LINK.TXT and RO.TXT.
  EXPECT_EQ(listing("*"), (std::vector<std::string>{".", "..", "HID~1", "NOEXT"}));
  EXPECT_EQ(listing("?.TXT"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(listing("*.TXT"), (std::vector<std::string>{"A.TXT", "B.TXT", "LINK.TXT", "RO.TXT"}));
  // The root has no "." or ".." entries, unlike SUB above.
  EXPECT_EQ(listing("\\*.*"), (std::vector<std::string>{"SUB"}));
  EXPECT_EQ(listing("NONE\\*.*"), std::vector<std::string>{});

  struct Expect {
    const char *pattern, *base, *extension;
    uint8_t attributes;
    uint32_t size;
  } expects[] = {
      {"B.TXT", "B", "TXT", 0, 5},           {"RO.TXT", "RO", "TXT", DOS_READ_ONLY, 0},
      {"HID~1", "HID~1", "", DOS_HIDDEN, 0}, {"DIR.X", "DIR", "X", DOS_DIRECTORY, 0},
      {"..", "..", "", DOS_DIRECTORY, 0},
  };
  for (auto &e : expects) {
    ASSERT_TRUE(find_first(e.pattern)) << e.pattern;
    EXPECT_EQ(find_record.base.str(), e.base) << e.pattern;
    EXPECT_EQ(find_record.extension.str(), e.extension) << e.pattern;
    // The archive bit is masked out, so the table states just the attributes under test.
    EXPECT_EQ(find_record.attributes & ~DOS_ARCHIVE, e.attributes) << e.pattern;
    if (!(e.attributes & DOS_DIRECTORY)) { EXPECT_EQ(find_record.size, e.size) << e.pattern; }
  }
  EXPECT_FALSE(find_first("PIPE"));
}

TEST_F(DosTest, DatesAreLocalTimeHeldInTheDosRange) {
  // The expected fields are fixed numbers, so the local time zone has to be UTC; tzset makes the C
  // library take up the change.
  setenv("TZ", "UTC", 1);
  tzset();
  // DOS dates run from 1980 to 2107 in steps of two seconds. Time 0 lies in 1970 and is held at
  // 1980-01-01; 1700000001 is 22:13:21 and shows as 22:13:20; the first second of 2108 is held at
  // the last one that fits, 23:59:58.
  struct Case {
    time_t mtime;
    std::array<int, 6> fields;
  } cases[] = {
      {0, {1980, 1, 1, 0, 0, 0}},
      {1700000001, {2023, 11, 14, 22, 13, 20}},
      {4354819200LL, {2107, 12, 31, 23, 59, 58}}, // 2108-01-01
  };
  for (auto &c : cases) {
    s.write_file("T.TXT", "");
    timespec times[2] = {{c.mtime, 0}, {c.mtime, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (s.root() / "T.TXT").c_str(), times, 0), 0);
    ASSERT_TRUE(find_first("T.TXT"));
    std::array<int, 6> fields = {find_record.year, find_record.month,  find_record.day,
                                 find_record.hour, find_record.minute, find_record.second};
    EXPECT_EQ(fields, c.fields) << c.mtime;
  }
  unsetenv("TZ");
  tzset();
}

// ---- file blocks ----

TEST_F(DosTest, ReadLineEndsAtLfAndReportsTheEndAfterTheLastLine) {
  // The third line holds just two 1Ah bytes and a CR, which are stripped, so it reads as empty, as
  // does the bare LF after it. "last" has no line end and still counts as a line.
  s.write_file("L.TXT", "one\r\ntwo\n\x1A\x1A\r\n\nlast");
  ASSERT_TRUE(open_for_reading(worksheet_input_block, "L.TXT", FILE_BUFFER_SIZE));
  LineBuffer line;
  std::vector<std::string> lines;
  while (read_line(worksheet_input_block, line)) lines.push_back(line.str());
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "", "last"}));
  EXPECT_TRUE(worksheet_input_block.end_of_file);
  // Reading past the end is no fault: it returns false again and empties the buffer, so no old
  // line is left in it.
  EXPECT_FALSE(read_line(worksheet_input_block, line));
  EXPECT_EQ(line.str(), "");
  EXPECT_TRUE(close_file(worksheet_input_block));
}

TEST_F(DosTest, ALongLineKeepsItsFirstKilobyteAndTheNextLineReadsNormally) {
  // The limit falls between the two bytes of 漢, so the line is cut before it at 1,023 bytes rather
  // than keeping half a character. The remaining bytes are skipped up to the LF.
  std::string head = std::string(1023, 'a') + sj("漢"); // the double-byte character straddles 1,024
  s.write_file("LONG.TXT", head + std::string(3000, 'b') + "\r\nnext\r\n");
  ASSERT_TRUE(open_for_reading(worksheet_input_block, "LONG.TXT", FILE_BUFFER_SIZE));
  LineBuffer line;
  ASSERT_TRUE(read_line(worksheet_input_block, line));
  EXPECT_EQ(line.str(), std::string(1023, 'a'));
  ASSERT_TRUE(read_line(worksheet_input_block, line));
  EXPECT_EQ(line.str(), "next");
  close_file(worksheet_input_block);
}

// A line reads at most 64 KiB of the file: a line that has no end within them keeps its first
// kilobyte and ends the file, so that no file makes a load read more than 151 such lines.
TEST_F(DosTest, ALineWithoutAnEndInItsFirst64KiBEndsTheFile) {
  // The first 64 KiB repeat the first character of rest. In the second row the line end comes just
  // after them, so "next" is never read. In the third the NULs are stripped, which leaves nothing
  // to return, and the file ends without a line.
  struct Case {
    const char *what;
    std::string rest; // after 64 KiB of the line
    std::vector<std::string> lines;
  } cases[] = {
      {"no line end at all", std::string(1 << 20, 'x'), {std::string(1024, 'x')}},
      {"a line end after the limit", "x\r\nnext\r\n", {std::string(1024, 'x')}},
      {"NULs without an end", std::string(1 << 20, '\0'), {}},
  };
  for (auto &c : cases) {
    s.write_file("HUGE.TXT", std::string(64 * 1024, c.rest[0]) + c.rest);
    // Reset for each row, since the bound below is per file: the 64 KiB that a line may take and
    // one kilobyte more.
    s.host.bytes_read = 0;
    ASSERT_TRUE(open_for_reading(worksheet_input_block, "HUGE.TXT", FILE_BUFFER_SIZE));
    LineBuffer line;
    std::vector<std::string> lines;
    while (read_line(worksheet_input_block, line)) lines.push_back(line.str());
    close_file(worksheet_input_block);
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_LE(s.host.bytes_read, 64 * 1024 + 1024) << c.what;
  }
  // The boundary itself: 65,535 characters and the LF make exactly 64 KiB, so the end is still
  // found and the following line reads normally.
  s.write_file("LONG.TXT", std::string(64 * 1024 - 1, 'x') + "\nnext\n");
  ASSERT_TRUE(open_for_reading(worksheet_input_block, "LONG.TXT", FILE_BUFFER_SIZE));
  LineBuffer line;
  ASSERT_TRUE(read_line(worksheet_input_block, line));
  ASSERT_TRUE(read_line(worksheet_input_block, line));
  EXPECT_EQ(line.str(), "next");
  close_file(worksheet_input_block);
}

// CR, NUL and 1Ah go only from the end of a line, wherever the buffer's kilobytes end.
TEST_F(DosTest, ABytesFateDoesNotDependOnWhereTheBufferEnds) {
  // 1,017 characters and CR LF fill 1,019 bytes, so "abcd" and the NUL end the first 1,024.
  // Stripping at the end of each buffer would lose that NUL, which must stay because "e" follows
  // it; the CR and 1Ah at the true end of the line go.
  std::string first(1017, 'z');
  s.write_file("EDGE.TXT", first + "\r\n" + std::string("abcd\0e\r\x1A", 8) + "\r\n");
  ASSERT_TRUE(open_for_reading(worksheet_input_block, "EDGE.TXT", FILE_BUFFER_SIZE));
  LineBuffer line;
  ASSERT_TRUE(read_line(worksheet_input_block, line));
  ASSERT_TRUE(read_line(worksheet_input_block, line)); // its NUL is the file's 1,024th byte
  EXPECT_EQ(line.str(), std::string("abcd\0e", 6));
  close_file(worksheet_input_block);
}

TEST_F(DosTest, ReadCharJoinsPairsAndSkipsNulAnd1Ah) {
  // read_char returns 0 for the end, so a NUL in the file has to be skipped or it would look like
  // one. A pair comes back as one code, 表 as 955Ch, a CR is kept, and a lead byte with nothing
  // after it comes back alone.
  s.write_file("C.TXT", std::string("a\0\x1A", 3) + sj("表") + "\r" + "\x82");
  ASSERT_TRUE(open_for_reading(preview_block, "C.TXT", 0));
  std::vector<unsigned> codes;
  for (unsigned c; (c = read_char(preview_block)) != 0;) codes.push_back(c);
  EXPECT_EQ(codes, (std::vector<unsigned>{'a', 0x955C, '\r', 0x82}));
  EXPECT_TRUE(preview_block.end_of_file);
  EXPECT_EQ(read_char(preview_block), 0u);
  close_file(preview_block);
}

TEST_F(DosTest, WriteLineGathersShortTextsAndWritesLongOnesDirectly) {
  ASSERT_TRUE(create_file(output_block, "OUT.TXT", FILE_BUFFER_SIZE));
  std::string expected;
  // The texts run from empty up to 295 bytes, about 13 KB in total, so short and long ones
  // alternate across many fillings of the buffer, and the order on disk must still be the order of
  // the calls.
  for (int i = 0; i < 100; ++i) {
    std::string text(static_cast<size_t>(i * 7 % 300), static_cast<char>('a' + i % 26));
    write_line(output_block, text);
    expected += text + "\r\n";
  }
  EXPECT_FALSE(s.exists("OUT.TXT")); // only the new file beside it exists until the close
  EXPECT_TRUE(close_file(output_block));
  EXPECT_EQ(s.read_file("OUT.TXT"), expected);
}

TEST_F(DosTest, AFullDiskSkipsLaterWritesAndIsReportedAtTheClose) {
  // Each line takes 102 bytes with its CR LF, so 50 lines need 5,100 and the disk fills during the
  // loop. The writes raise no fault; they just set disk_full, and the caller learns of it from
  // close_file.
  s.host.write_budget = 1500;
  ASSERT_TRUE(create_file(output_block, "FULL.TXT", FILE_BUFFER_SIZE));
  for (int i = 0; i < 50; ++i) write_line(output_block, std::string(100, 'x'));
  EXPECT_TRUE(output_block.disk_full);
  EXPECT_FALSE(close_file(output_block));
  EXPECT_EQ(error_text.str(), sj("ディスク容量限界です。"));
  EXPECT_FALSE(s.exists("FULL.TXT"));
}

TEST_F(DosTest, OpenErrors) {
  s.write_file("DIR/x", "");
  struct Case {
    const char *name, *error;
  } cases[] = {
      {"GONE.TXT", "ファイルが有りません。"},
      {"NODIR\\X.TXT", "パス名が誤りです。"},
      {"DIR", "ファイルのオープンに異常が有ります。"},
      {"A B", "ファイル名が誤りです。"},
      {"Z:X.TXT", "ファイルのオープンに異常が有ります。"},
  };
  for (auto &c : cases) {
    EXPECT_FALSE(open_for_reading(worksheet_input_block, c.name, FILE_BUFFER_SIZE)) << c.name;
    EXPECT_EQ(error_text.str(), sj(c.error)) << c.name;
    // A failed open leaves the block closed, which is why the next row can use it again.
    EXPECT_FALSE(worksheet_input_block.open);
  }
  EXPECT_FALSE(create_file(output_block, "NODIR\\X.TXT", FILE_BUFFER_SIZE));
  EXPECT_EQ(error_text.str(), sj("パス名が誤りです。"));
  // Closing a block that is not open is an ordinary error with a text, whereas reading or writing
  // one stops the program.
  EXPECT_FALSE(close_file(output_block));
  EXPECT_EQ(error_text.str(), sj("オープンされていないファイルをクローズしました。"));
}

// ---- internal faults and the command interpreter ----

TEST_F(DosTest, InternalFaultsStopWithTheirTextsAndCloseOpenFiles) {
  s.write_file("A.TXT", "a");
  struct Case {
    const char *what;
    // A plain function pointer is enough, since the file blocks are globals and the lambdas
    // capture nothing.
    void (*fault)();
    const char *text;
  } cases[] = {
      {"second open",
       [] {
         open_for_reading(worksheet_input_block, "A.TXT", FILE_BUFFER_SIZE);
         open_for_reading(worksheet_input_block, "A.TXT", FILE_BUFFER_SIZE);
       },
       "ファイルを重複してオープンしようとしています。"},
      {"read closed",
       [] {
         LineBuffer line;
         read_line(worksheet_input_block, line);
       },
       "オープンされていないファイルをアクセスしました。"},
      {"write closed", [] { write_line(output_block, "x"); },
       "オープンされていないファイルをアクセスしました。"},
      {"bad drive", [] { select_drive('1'); },
       "ドライブ指定に異常な文字('A'/'B'...以外)が指定されました。"},
      {"bad drive query", [] { current_directory('@'); },
       "ドライブ指定に異常な文字('A'/'B'...以外)が指定されました。"},
  };
  for (auto &c : cases) {
    try {
      c.fault();
      ADD_FAILURE() << c.what << " did not stop";
    } catch (const FatalStop &stop) { EXPECT_EQ(std::string(stop.what()), sj(c.text)) << c.what; }
    // The stop must have closed the block that the first case opened; the "read closed" case after
    // it depends on finding it closed.
    EXPECT_FALSE(worksheet_input_block.open) << c.what;
  }
}

// A buffered block cuts a long line at a kilobyte and goes on, but a block opened with buffer size
// 0 treats it as an internal fault, which also closes the file.
TEST_F(DosTest, AnUnbufferedLineOverAKilobyteIsAnInternalFault) {
  s.write_file("LONG.TXT", std::string(1100, 'x') + "\n");
  ASSERT_TRUE(open_for_reading(preview_block, "LONG.TXT", 0));
  LineBuffer line;
  EXPECT_THROW(read_line(preview_block, line), FatalStop);
  EXPECT_FALSE(preview_block.open);
}

TEST_F(DosTest, RunCommandUsesComspecOrBinShAndHandsTheTerminalOver) {
  EXPECT_TRUE(run_command("QDX -R"));
  EXPECT_EQ(s.host.last_command, "/bin/sh -c QDX -R");
  EXPECT_EQ(s.console.suspensions(), 1);
  s.host.env["COMSPEC"] = "/bin/sh";
  // A command that ends with a non-zero status makes run_command return false but leaves the error
  // text empty: the interpreter itself ran.
  s.host.command_status = 3;
  EXPECT_FALSE(run_command("QDX"));
  EXPECT_EQ(error_text.str(), "");
  // Cleared so that the empty value below proves that no command was started. A missing
  // interpreter is noticed before the terminal is handed over, so the suspensions stay at two, one
  // for each command that ran.
  s.host.last_command.clear();
  s.host.env["COMSPEC"] = root("NOSHELL");
  EXPECT_FALSE(run_command("QDX"));
  EXPECT_EQ(error_text.str(), sj("ファイルが有りません。"));
  EXPECT_EQ(s.host.last_command, "");
  EXPECT_EQ(s.console.suspensions(), 2);
}

TEST_F(DosTest, RunCommandReallyRunsTheShell) {
  // The host now starts a real shell instead of recording the command, so the result comes from
  // the shell's own exit status.
  s.host.run_real_commands = true;
  EXPECT_TRUE(run_command("echo ran > '" + root("OUT") + "'"));
  EXPECT_EQ(s.read_file("OUT"), "ran\n");
  EXPECT_FALSE(run_command("exit 4"));
}

// The program ignores SIGXFSZ (a file size limit is a write error to it); a command it runs gets
// the signal as the program found it, so that the limit stops that command as it would elsewhere.
TEST_F(DosTest, ACommandRunGetsTheFileSizeSignalAsTheProgramFoundIt) {
  s.host.run_real_commands = true;
  struct sigaction found {};
  sigaction(SIGXFSZ, nullptr, &found);
  // The test means something only if the signal starts at its default: that is the setting the
  // command must get back.
  ASSERT_EQ(found.sa_handler, SIG_DFL);
  ignore_file_size_signal();
  // An ignored signal stays ignored across exec, so grep, reading its own status, shows what the
  // command inherited.
  EXPECT_TRUE(run_command("grep SigIgn /proc/self/status > '" + root("IGNORED") + "'"));
  // The line is "SigIgn:" and a tab before a hexadecimal mask. Position 7 is the tab, which stoull
  // skips, and signal n is bit n - 1 of the mask.
  unsigned long long ignored = std::stoull(s.read_file("IGNORED").substr(7), nullptr, 16);
  EXPECT_EQ(ignored & (1ULL << (SIGXFSZ - 1)), 0u);
  // The setting belongs to the whole test process, so it is put back for the tests that follow.
  sigaction(SIGXFSZ, &found, nullptr);
}

} // namespace
