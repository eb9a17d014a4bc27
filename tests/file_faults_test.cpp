// Saving a worksheet and writing a text report through the menus when the disk is full, a close
// fails, the new file cannot replace the old one, or the target is read-only or a directory:
// every file already on the drive stays byte for byte as it was, and nothing is left beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "tests/support/random_walk.h"

namespace {

namespace fs = std::filesystem;

using Tree = std::map<std::string, std::string>;

// Every file below the root with its bytes (directories as an empty mark).
Tree snapshot(const Scenario &s) {
  Tree tree;
  for (const auto &entry : fs::recursive_directory_iterator(s.root())) {
    std::string name = fs::relative(entry.path(), s.root()).string();
    tree[name] = entry.is_directory() ? "<dir>" : s.read_file(name);
  }
  return tree;
}

const std::string ERASE_NAME = "<BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS><BS>";

// The save command onto an existing name, and the framed report onto one.
std::string save_onto(const std::string &name) {
  return "<Esc>FS" + ERASE_NAME + name + "<Enter>Y";
}
std::string report_onto(const std::string &name) { return "<Esc>FTK" + name + "<Enter>Y"; }

struct Fault {
  const char *what;
  std::function<void(TestHost &)> set;
};

const Fault FAULTS[] = {
    {"disk full after a few bytes", [](TestHost &h) { h.write_budget = 20; }},
    {"disk full from the start", [](TestHost &h) { h.write_budget = 0; }},
    {"write error", [](TestHost &h) { h.fail_write = EIO, h.writes_before_failure = 0; }},
    {"close fails", [](TestHost &h) { h.fail_close = EIO; }},
    {"replacing fails", [](TestHost &h) { h.fail_rename = EXDEV; }},
};

// The walk's drives with an old worksheet and report, read-only ones and a directory beside them.
void prepare_old_files(Scenario &s) {
  prepare_walk_drives(s);
  s.write_file("KEEP.CSV", "old,worksheet\r\n\"kept\",1\r\n※列幅 9 9 9 9 9 9 9\r\n");
  s.write_file("KEEP.TXT", "an old report\r\n");
  s.write_file("RO.CSV", "read,only\r\n");
  s.write_file("RO.TXT", "read only report\r\n");
  fs::permissions(s.root() / "RO.CSV", fs::perms::owner_write, fs::perm_options::remove);
  fs::permissions(s.root() / "RO.TXT", fs::perms::owner_write, fs::perm_options::remove);
  fs::create_directory(s.root() / "DIR.CSV");
}

TEST(FileFaults, WithoutAFaultBothCommandsReplaceTheOldFile) {
  Scenario s;
  prepare_old_files(s);
  Tree before = snapshot(s);
  s.run(save_onto("KEEP.CSV") + report_onto("KEEP.TXT"), WALK_SHEET);
  Tree after = snapshot(s);
  EXPECT_NE(after["KEEP.CSV"], before["KEEP.CSV"]);
  EXPECT_NE(after["KEEP.TXT"], before["KEEP.TXT"]);
  after["KEEP.CSV"] = before["KEEP.CSV"];
  after["KEEP.TXT"] = before["KEEP.TXT"];
  EXPECT_EQ(after, before);
}

TEST(FileFaults, AFailedSaveOrReportLeavesEveryFileAsItWas) {
  for (const Fault &fault : FAULTS) {
    for (const std::string &script : {save_onto("KEEP.CSV"), report_onto("KEEP.TXT")}) {
      Scenario s;
      prepare_old_files(s);
      Tree before = snapshot(s);
      fault.set(s.host);
      s.run(script, WALK_SHEET);
      EXPECT_EQ(snapshot(s), before) << fault.what << ": " << script;
    }
  }
}

TEST(FileFaults, AReadOnlyOrDirectoryTargetIsRefusedAndLeftAsItWas) {
  Scenario s;
  prepare_old_files(s);
  Tree before = snapshot(s);
  for (const std::string &script :
       {save_onto("RO.CSV"), report_onto("RO.TXT"), save_onto("DIR.CSV"), report_onto("DIR.CSV")}) {
    s.run(script, WALK_SHEET);
    EXPECT_EQ(snapshot(s), before) << script;
  }
}

} // namespace
