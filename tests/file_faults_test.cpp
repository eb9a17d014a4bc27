// Saving a worksheet and writing a text report through the menus when the disk is full, a close
// fails, the new file cannot replace the old one, or the target is read-only or a directory:
// every file already on the drive stays byte for byte as it was, and nothing is left beside them.
// A symbolic link is followed and stays; a file with other links, or in a directory that takes no
// new file, is written in place and keeps its links, or its old contents when that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>

#include "tests/support/random_walk.h"

namespace {

namespace fs = std::filesystem;

using Tree = std::map<std::string, std::string>;

// Every file below the root with its bytes (directories as an empty mark).
Tree snapshot(const Scenario &s) {
  Tree tree;
  for (const auto &entry : fs::recursive_directory_iterator(s.root())) {
    std::string name = entry.path().lexically_relative(s.root()).string();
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
    {"flushing fails", [](TestHost &h) { h.fail_sync = EIO; }},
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

ino_t inode(const fs::path &path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

// KEEP.CSV with a second name (a hard link), and LINK.CSV naming it through a symbolic link.
void prepare_links(Scenario &s) {
  prepare_old_files(s);
  fs::create_hard_link(s.root() / "KEEP.CSV", s.root() / "OTHER.CSV");
  fs::create_symlink("KEEP.CSV", s.root() / "LINK.CSV");
}

TEST(FileFaults, ASaveGoesToTheFileALinkNamesAndKeepsEveryLink) {
  struct Case {
    const char *what, *name;
    std::function<void(TestHost &)> set;
  } cases[] = {
      {"through the symbolic link", "LINK.CSV", [](TestHost &) {}},
      {"onto the hard link", "KEEP.CSV", [](TestHost &) {}},
      {"in a directory that takes no new file", "KEEP.CSV",
       [](TestHost &h) { h.fail_create = EACCES; }},
  };
  for (auto &c : cases) {
    for (const std::string &script : {save_onto(c.name), report_onto(c.name)}) {
      Scenario s;
      prepare_links(s);
      ino_t before = inode(s.root() / "KEEP.CSV");
      Tree old = snapshot(s);
      c.set(s.host);
      s.run(script, WALK_SHEET);
      Tree now = snapshot(s);
      EXPECT_NE(now["KEEP.CSV"], old["KEEP.CSV"]) << c.what << ": " << script;
      EXPECT_EQ(now["OTHER.CSV"], now["KEEP.CSV"]) << c.what;
      EXPECT_EQ(now["LINK.CSV"], now["KEEP.CSV"]) << c.what;
      EXPECT_TRUE(fs::is_symlink(s.root() / "LINK.CSV")) << c.what;
      EXPECT_EQ(inode(s.root() / "KEEP.CSV"), before) << c.what;
      EXPECT_EQ(now.size(), old.size()) << c.what; // nothing left beside them
    }
  }
}

// A new file replaces the one the link names, beside it: the link stays a link.
TEST(FileFaults, ALinkToAnotherDirectoryIsSavedThere) {
  Scenario s;
  prepare_old_files(s);
  s.write_file("SUB2/TARGET.CSV", "old\r\n");
  fs::create_symlink("SUB2/TARGET.CSV", s.root() / "LINK.CSV");
  s.run(save_onto("LINK.CSV"), WALK_SHEET);
  EXPECT_TRUE(fs::is_symlink(s.root() / "LINK.CSV"));
  EXPECT_NE(s.read_file("SUB2/TARGET.CSV"), "old\r\n");
  EXPECT_EQ(fs::read_symlink(s.root() / "LINK.CSV"), "SUB2/TARGET.CSV");
}

// Written in place, the file is rewritten only once the new contents are complete, and a write
// that fails, even after every new byte went over the old ones, puts the old contents back.
TEST(FileFaults, AFailedSaveInPlaceLeavesTheOldContents) {
  const Fault in_place_faults[] = {
      {"disk full from the start", [](TestHost &h) { h.write_budget = 0; }},
      {"write error", [](TestHost &h) { h.fail_write = EIO, h.writes_before_failure = 0; }},
      {"flushing fails after the write", [](TestHost &h) { h.fail_sync = EIO; }},
  };
  for (const Fault &fault : in_place_faults) {
    for (const std::string &script : {save_onto("KEEP.CSV"), report_onto("KEEP.TXT")}) {
      Scenario s;
      prepare_links(s);
      fs::create_hard_link(s.root() / "KEEP.TXT", s.root() / "OTHER.TXT");
      Tree before = snapshot(s);
      fault.set(s.host);
      s.host.faults_in_place_only = true; // not the backup of the old contents
      s.run(script, WALK_SHEET);
      EXPECT_EQ(snapshot(s), before) << fault.what << ": " << script;
      EXPECT_EQ(fs::hard_link_count(s.root() / "KEEP.CSV"), 2u) << fault.what;
    }
  }
}

} // namespace
