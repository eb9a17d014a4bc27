// Host directories as the DOS services see them: the aliases of a directory with colliding stems,
// case variants, names that Shift-JIS cannot hold and hidden files, exactly as they have always
// been made; one listing of a directory for a user action, and only the entries shown or opened
// examined; names that keep to their files within a run while other programs change the
// directory.
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

#include "dos/host_paths.h"
#include "files/selector.h"
#include "tests/files_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string sj(const char *utf8) { return sjis::from_utf8(utf8); }

// The names of every entry that find gives for the pattern, in its order.
std::vector<std::string> found_names(const char *pattern = "*.*") {
  std::vector<std::string> names;
  for (bool found = find_first(pattern); found; found = find_next())
    names.push_back(find_record.name.str());
  return names;
}

struct Named {
  std::string dos;  // Shift-JIS
  std::string host; // as the host spells it; a directory ends in "/"
};

// Series of names that share a stem: the host names numbered from first to last, and the
// number that each one's alias carries, offset from its own.
struct Series {
  const char *host_format; // UTF-8, one %02d or %03d
  int first, last;
  const char *dos_format; // UTF-8, one %d
  int offset;
};

std::string formatted(const char *format, int n) {
  char text[64];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

// Names as they have always been made: an exact 8.3 spelling keeps its name; the other case
// variants and long names take aliases in byte order of their host names, numbered past every
// name in use (LONGFI~5.CSV pushes the fifth long name to ~6); a stem is cut to make room for
// a longer number, so that stems cut alike share the numbers (longfxname_10 meets
// longfilename's ~100 and goes on at ~107); UTF-8 host names that Shift-JIS cannot hold whole
// take aliases of the characters it has, names that are not UTF-8 keep their bytes; hidden names
// lose their leading dots.
std::vector<Named> aliased_directory() {
  std::vector<Named> names = {
      {"ABC~1", "abc\x81"},
      {"AB~1.TXT", "a+b.txt"},
      {"ARCHIV~1.GZ", "archive.tar.gz"},
      {"CONFIG~1", ".config/"},
      {"DATA.TXT", "DATA.TXT"},
      {"DATA~1.TXT", "DATA~1.TXT"},
      {"DATA~2.TXT", "data~2.txt"},
      {"DATA~3.TXT", "Data.txt"},
      {"DATA~4.TXT", "dAtA.TxT"},
      {"DATA~5.TXT", "data.txt"},
      {"FILE~1.TX", "file.t+x"},
      {"HIDDEN~1.TXT", ".hidden.txt"},
      {"LONGDI~1", "long directory/"},
      {"LONGFI~5.CSV", "LONGFI~5.CSV"},
      {"MYFILE~1.TXT", "my file.txt"},
      {"NAVECA~1.TXT", "naïve café.txt"},
      {"PROFIL~1", ".profile"},
      {"README", "README"},
      {"README~1", "readme"},
      {"REPORT.TXT", "report.Txt"},
      {"SUB", "SUB/"},
      {"SUB~1", "sub/"},
      {"TXT~1", ".txt"},
      {"X~1", "..x"},
      {"X~1.MAR", "x.markdown"},
      {"~1", "..."},
      {sj("売上表.TXT"), "売上表.txt"},
      {sj("表計算~1.XLS"), "表計算データ一覧.xlsx"},
      {sj("ｱｲ~1.TXT"), "ｱ､ｲ.txt"},
      {"SMILE~1.TXT", "😀smile.txt"},
      {"\xff\xfe"
       "BAD~1.TXT",
       "\xff\xfe bad.txt"},
  };
  const Series series[] = {
      {"longfilename_%03d.csv", 1, 4, "LONGFI~%d.CSV", 0},
      {"longfilename_%03d.csv", 5, 8, "LONGFI~%d.CSV", 1},
      {"longfilename_%03d.csv", 9, 98, "LONGF~%d.CSV", 1},
      {"longfilename_%03d.csv", 99, 105, "LONG~%d.CSV", 1},
      {"longfxname_%02d.csv", 1, 9, "LONGFX~%d.CSV", 0},
      {"longfxname_%02d.csv", 10, 12, "LONG~%d.CSV", 97},
      {"日本語ファイル%02d.txt", 1, 9, "日本語~%d.TXT", 0},
      {"日本語ファイル%02d.txt", 10, 11, "日本~%d.TXT", 0},
  };
  for (const Series &run : series)
    for (int n = run.first; n <= run.last; ++n)
      names.push_back(
          {sj(formatted(run.dos_format, n + run.offset).c_str()), formatted(run.host_format, n)});
  return names;
}

class DosDirectoryTest : public FilesTest {
protected:
  void SetUp() override { start(); }

  // Each file holds its host name; each directory a file ID that does.
  void make(const std::vector<Named> &names) {
    for (auto &n : names) {
      bool directory = n.host.back() == '/';
      std::string host = directory ? n.host.substr(0, n.host.size() - 1) : n.host;
      s.write_file(directory ? host + "/ID" : host, host);
    }
  }

  // Find lists the names in DOS order, finds each by its name, and each opens its host file.
  void expect_names(const std::vector<Named> &names) {
    find_attribute_mask = SELECTOR_FIND_MASK;
    std::vector<std::string> expected;
    for (auto &n : names) expected.push_back(n.dos);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found_names(), expected);
    for (auto &n : names) {
      bool directory = n.host.back() == '/';
      std::string host = directory ? n.host.substr(0, n.host.size() - 1) : n.host;
      EXPECT_EQ(found_names(n.dos.c_str()), std::vector<std::string>{n.dos}) << n.host;
      EXPECT_EQ(first_line(directory ? n.dos + "\\ID" : n.dos), host) << n.host;
    }
  }
};

TEST_F(DosDirectoryTest, AliasesAreMadeAsTheyAlwaysWere) {
  std::vector<Named> names = aliased_directory();
  make(names);
  expect_names(names);
  EXPECT_EQ(first_line("longfi~6.csv"), "longfilename_005.csv");
  EXPECT_EQ(first_line("data~1.txt"), "DATA~1.TXT");
}

// ---- one listing per action ----

// The selector in a directory of 260 entries lists it once and examines the 40 entries it shows
// and no others: not the programs it leaves out, nor the entries beyond the first 40.
TEST(DirectoryViews, TheSelectorListsItsDirectoryOnceAndExaminesWhatItShows) {
  Scenario s;
  for (int n = 0; n < 120; ++n) s.write_file(formatted("A%03d.EXE", n), "x");
  for (int n = 0; n < 20; ++n) s.write_file(formatted("dir%02d/x", n), "");
  for (int n = 0; n < 120; ++n) s.write_file(formatted("long sheet name %03d.txt", n), "1,2\r\n");
  EXPECT_EQ(s.run("<Esc>FR"), -1);
  EXPECT_NE(s.line(1).find("数:40以上!"), std::string::npos) << s.line(1);
  EXPECT_EQ(s.line(23).substr(0, 18), " LONGSH~2.TXT  12 ");
  EXPECT_EQ(s.host.listings, 1);
  EXPECT_LE(s.host.stats, 45);
}

// Start-up with a worksheet, then its save with the overwrite question: each of the two lists
// the directory at most once (the question and the creation share one listing).
TEST(DirectoryViews, TheStartUpAndTheSaveListTheDirectoryOnceEach) {
  Scenario s;
  for (int n = 0; n < 50; ++n) s.write_file(formatted("long sheet name %03d.txt", n), "1,2\r\n");
  EXPECT_EQ(s.run("<Esc>FS<Enter>Y", "LONGSH~7.TXT"), -1);
  EXPECT_NE(s.read_file("long sheet name 006.txt").find("※列幅"_sj), std::string::npos);
  EXPECT_LE(s.host.listings, 2);
}

// A directory changed shortly before its listing is listed again at each look (a change in the
// tick of the listing would leave its times as they were); one whose times lie well before its
// listing is not, while its identity and times stay.
TEST_F(DosDirectoryTest, AListingIsKeptWhileItsDirectoryIsUnchanged) {
  make({{"", "long sheet name.txt"}});
  long listed = s.host.listings;
  std::vector<std::string> one = {"LONGSH~1.TXT"};
  EXPECT_EQ(found_names(), one);
  EXPECT_EQ(found_names(), one);
  EXPECT_EQ(s.host.listings, listed + 2);
  s.host.clock_ahead_ns = 10'000'000'000;
  EXPECT_EQ(found_names(), one);
  EXPECT_EQ(first_line("LONGSH~1.TXT"), "long sheet name.txt");
  EXPECT_EQ(s.host.listings, listed + 3);
  s.write_file("other long name.txt", "");
  struct stat st {};
  ASSERT_EQ(::stat(s.root().c_str(), &st), 0);
  struct timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec - 60, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, s.root().c_str(), times, 0), 0);
  EXPECT_EQ(found_names(), (std::vector<std::string>{"LONGSH~1.TXT", "OTHERL~1.TXT"}));
  EXPECT_EQ(s.host.listings, listed + 4);
}

// ---- names within a run ----

// Within a run, a name once given keeps naming its file; new entries take names that no entry
// of the run had; a new run names the same contents as always.
TEST_F(DosDirectoryTest, NamesKeepToTheirFilesWhileTheDirectoryChanges) {
  make({{"", "longname_budget_2024.txt"}, {"", "longname_budget_2025.txt"}, {"", "data.txt"}});
  expect_names({{"LONGNA~1.TXT", "longname_budget_2024.txt"},
                {"LONGNA~2.TXT", "longname_budget_2025.txt"},
                {"DATA.TXT", "data.txt"}});
  make({{"", "longname_a.txt"}, {"", "DATA.TXT"}});
  fs::remove(s.root() / "longname_budget_2025.txt");
  std::vector<Named> changed = {{"LONGNA~1.TXT", "longname_budget_2024.txt"},
                                {"LONGNA~3.TXT", "longname_a.txt"},
                                {"DATA.TXT", "data.txt"},
                                {"DATA~1.TXT", "DATA.TXT"}};
  expect_names(changed);
  make({{"", "longname_b.txt"}});
  changed.push_back({"LONGNA~4.TXT", "longname_b.txt"});
  expect_names(changed);
  EXPECT_EQ(first_line("data.txt"), "data.txt");
  start();
  expect_names({{"LONGNA~1.TXT", "longname_a.txt"},
                {"LONGNA~2.TXT", "longname_b.txt"},
                {"LONGNA~3.TXT", "longname_budget_2024.txt"},
                {"DATA.TXT", "DATA.TXT"},
                {"DATA~1.TXT", "data.txt"}});
}

// The worksheet named on the command line is saved from the quit menu after another program
// changed its directory: the save goes to the file that was loaded, never to another.
TEST(NamesWithinARun, TheSaveOfTheLoadedWorksheetGoesToTheFileThatWasLoaded) {
  struct Case {
    const char *argument;
    std::vector<const char *> files;            // each holds its own name
    std::vector<const char *> removed, created; // by another program while the sheet is open
    const char *saved;                          // the host file that gets the sheet
  } cases[] = {
      {"LONGNA~1.TXT",
       {"longname_budget_2024.txt", "longname_budget_2025.txt"},
       {},
       {"longname_a.txt"},
       "longname_budget_2024.txt"},
      {"DATA.TXT", {"data.txt"}, {}, {"DATA.TXT"}, "data.txt"},
      {"LONGNA~1.TXT",
       {"longname_budget_2024.txt", "longname_budget_2025.txt"},
       {"longname_budget_2024.txt"},
       {"longname_a.txt"},
       "LONGNA~1.TXT"},
  };
  struct Change {
    const Case &c;
    Scenario &s;
  };
  for (const Case &c : cases) {
    Scenario s;
    for (const char *name : c.files) s.write_file(name, std::string(name) + "\r\n");
    Change change{c, s};
    s.keys.before_key_context = &change;
    s.keys.before_key = [](void *context) {
      auto &[wanted, scenario] = *static_cast<Change *>(context);
      if (scenario.exists(wanted.created.front())) return;
      for (const char *name : wanted.removed) fs::remove(scenario.root() / name);
      for (const char *name : wanted.created) scenario.write_file(name, std::string(name) + "\r\n");
    };
    EXPECT_EQ(s.run("<Esc>QWY", c.argument), 0) << c.argument;
    for (const char *name : c.files) {
      if (std::string(name) == c.saved || !s.exists(name)) continue;
      EXPECT_EQ(s.read_file(name), std::string(name) + "\r\n") << c.argument << " " << name;
    }
    for (const char *name : c.created)
      EXPECT_EQ(s.read_file(name), std::string(name) + "\r\n") << c.argument << " " << name;
    std::string saved = s.read_file(c.saved);
    EXPECT_NE(saved.find("※列幅 10"_sj), std::string::npos) << c.argument << ": " << saved;
  }
}

// The command line's check maps a host path before the terminal is taken, and the start-up binds
// the same host again: a file that another program makes in between does not move the name.
TEST(NamesWithinARun, TheCommandLinesNameStillNamesItsFileAtTheStartUp) {
  Scenario s;
  s.write_file("longname_b.txt", "b\r\n");
  dos_init(s.host);
  std::string path = (s.root() / "longname_b.txt").string();
  FileArgument argument = resolve_file_argument(path, path);
  ASSERT_EQ(argument.kind, ArgumentKind::ExistingFile);
  EXPECT_EQ(argument.dos_path, "A:\\LONGNA~1.TXT");
  s.write_file("longname_a.txt", "a\r\n"); // a new run would call it LONGNA~1.TXT
  dos_init(s.host);
  EXPECT_EQ(first_line(argument.dos_path), "b");
}

} // namespace
