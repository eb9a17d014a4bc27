// replace_file, the atomic replace that exports share with the saves: the target holds the old
// bytes or the new ones, keeps its mode and its other names, a symbolic link stays a link, and
// nothing is left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>

#include "dos/replace_file.h"
#include "tests/support/scenario.h"

namespace {

namespace fs = std::filesystem;

struct Target {
  const char *what;
  std::function<void(Scenario &)> prepare; // OUT.CSV (and what goes with it)
  const char *name;                        // what replace_file is given
};

const Target TARGETS[] = {
    {"a new file", [](Scenario &) {}, "OUT.CSV"},
    {"an old file of mode 640",
     [](Scenario &s) {
       s.write_file("OUT.CSV", "old");
       fs::permissions(s.root() / "OUT.CSV", fs::perms(0640));
     },
     "OUT.CSV"},
    {"a symbolic link",
     [](Scenario &s) {
       s.write_file("OUT.CSV", "old");
       fs::create_symlink("OUT.CSV", s.root() / "LINK.CSV");
     },
     "LINK.CSV"},
    {"a file with a second name",
     [](Scenario &s) {
       s.write_file("OUT.CSV", "old");
       fs::create_hard_link(s.root() / "OUT.CSV", s.root() / "SECOND.CSV");
     },
     "OUT.CSV"},
};

TEST(ReplaceFile, TheTargetHoldsTheNewBytesAndKeepsWhatItWas) {
  for (const Target &t : TARGETS) {
    Scenario s;
    t.prepare(s);
    bool existed = fs::exists(s.root() / "OUT.CSV");
    fs::perms mode = existed ? fs::status(s.root() / "OUT.CSV").permissions() : fs::perms::none;
    std::set<std::string> before = names_in(s.root());
    before.insert("OUT.CSV");
    ASSERT_EQ(replace_file(s.host, (s.root() / t.name).string(), "new,bytes\r\n"), 0) << t.what;
    EXPECT_EQ(s.read_file("OUT.CSV"), "new,bytes\r\n") << t.what;
    EXPECT_EQ(names_in(s.root()), before) << t.what;
    if (existed) { EXPECT_EQ(fs::status(s.root() / "OUT.CSV").permissions(), mode) << t.what; }
    if (fs::exists(s.root() / "SECOND.CSV")) {
      EXPECT_EQ(s.read_file("SECOND.CSV"), "new,bytes\r\n");
    }
    if (fs::exists(s.root() / "LINK.CSV")) { EXPECT_TRUE(fs::is_symlink(s.root() / "LINK.CSV")); }
  }
}

TEST(ReplaceFile, AFailedWriteLeavesTheOldFileAndNothingBeside) {
  for (const Target &t : TARGETS) {
    Scenario s;
    t.prepare(s);
    std::set<std::string> before = names_in(s.root());
    s.host.fail_write = EIO;
    s.host.writes_before_failure = 0;
    s.host.faults_in_place_only = fs::exists(s.root() / "SECOND.CSV"); // not its backup
    EXPECT_EQ(replace_file(s.host, (s.root() / t.name).string(), "new,bytes\r\n"), -EIO) << t.what;
    EXPECT_EQ(names_in(s.root()), before) << t.what;
    if (fs::exists(s.root() / "OUT.CSV")) { EXPECT_EQ(s.read_file("OUT.CSV"), "old") << t.what; }
  }
}

} // namespace
