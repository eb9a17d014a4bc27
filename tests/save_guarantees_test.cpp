// What a save guarantees, as a user and a hostile neighbour would try it: another program's
// change is asked about; a signal or a kill during the write leaves the old contents or the new
// ones (or the old ones in a backup that the next start names), and nothing that blocks a later
// save; owner and group are kept; long names save back; a dangling link is refused.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/sheet.h"
#include "core/sjis.h"
#include "tests/support/scenario.h"

namespace {

namespace fs = std::filesystem;

const std::string OLD = "old,worksheet\r\n\"kept\",1\r\n" + "※列幅 9 9 9 9 9 9 9"_sj + "\r\n";
// Loaded, A1 changed, saved back under the name it was loaded by.
const std::string EDIT_AND_SAVE = "<Enter>new<Enter><Esc>FS<Enter>";

std::set<std::string> backups(const Scenario &s) {
  fs::path dir = s.state_home() / "mta";
  return fs::exists(dir) ? names_in(dir) : std::set<std::string>{};
}

// What EDIT_AND_SAVE writes over OLD, with nothing in its way.
const std::string &saved_bytes() {
  static const std::string bytes = [] {
    Scenario s;
    s.write_file("KEEP.CSV", OLD);
    s.run(EDIT_AND_SAVE + "Y", "KEEP.CSV");
    return s.read_file("KEEP.CSV");
  }();
  return bytes;
}

// Runs the scenario in a child process (which a signal may end); returns its wait status.
int run_in_child(Scenario &s, const std::string &script, const std::string &command_line) {
  pid_t child = fork();
  if (child == 0) {
    s.run(script, command_line);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// ---- another program's change ----------------------------------------------------------------

const char *const CHANGED_QUESTION = "  他のプログラムで変更されています  [Y]上書き  [N]中止";

struct Change {
  const char *what;
  std::function<void(const fs::path &)> make;
};

const Change CHANGES[] = {
    {"written over", [](const fs::path &file) { std::ofstream(file) << "theirs\r\n"; }},
    {"replaced by a file of the same size",
     [](const fs::path &file) {
       fs::path other = file.parent_path() / "theirs.tmp";
       std::ofstream(other) << std::string(OLD.size(), 'x');
       fs::rename(other, file);
     }},
    {"replaced by a symbolic link to another file",
     [](const fs::path &file) {
       std::ofstream(file.parent_path() / "victim") << "victim\r\n";
       fs::remove(file);
       fs::create_symlink("victim", file);
     }},
    {"moved away, a symbolic link to it in its place",
     [](const fs::path &file) {
       fs::rename(file, file.parent_path() / "moved");
       fs::create_symlink("moved", file);
     }},
};

// The message line each time a key was asked for; the change made before the key asked for
// when that many were left (the first, after the load, by default).
struct ChangeWatch {
  Scenario *s;
  fs::path file;
  const Change *change;
  std::vector<std::string> lines;
  size_t change_with_keys_left = SIZE_MAX;
};

void watch_and_change(Scenario &s, ChangeWatch &watch) {
  s.keys.before_key_context = &watch;
  s.keys.before_key = [](void *context) {
    auto *w = static_cast<ChangeWatch *>(context);
    bool now = w->change_with_keys_left == SIZE_MAX
                   ? w->lines.empty()
                   : w->s->keys.remaining() == w->change_with_keys_left;
    if (now && w->change) w->change->make(w->file);
    w->lines.push_back(rtrim(w->s->message_line()));
  };
}

TEST(SaveGuarantees, AFileChangedByAnotherProgramIsKeptUnlessTheUserSaysOtherwise) {
  struct Answer {
    const char *keys;
    bool overwritten;
  } answers[] = {{"<Enter>", false}, {"N", false}, {"<Esc>", false}, {"YY", true}};
  for (const Change &change : CHANGES) {
    for (const Answer &answer : answers) {
      Scenario s;
      s.write_file("TWO.CSV", OLD);
      ChangeWatch watch{&s, s.root() / "TWO.CSV", &change, {}};
      watch_and_change(s, watch);
      s.run(EDIT_AND_SAVE + answer.keys, "TWO.CSV");
      std::string theirs_or_ours = s.read_file("TWO.CSV");
      size_t asks = std::string(answer.keys) == "YY" ? 3 : 2; // the answers and the end
      ASSERT_GE(watch.lines.size(), asks);
      EXPECT_EQ(watch.lines[watch.lines.size() - asks], CHANGED_QUESTION)
          << change.what << ", " << answer.keys;
      if (answer.overwritten)
        EXPECT_EQ(theirs_or_ours, saved_bytes()) << change.what;
      else
        EXPECT_NE(theirs_or_ours, saved_bytes()) << change.what << ", " << answer.keys;
    }
  }
}

// Unchanged since the load, or since this run's own save, the file gets the usual question only.
TEST(SaveGuarantees, AFileOnlyThisRunChangedGetsTheUsualQuestion) {
  Scenario s;
  s.write_file("TWO.CSV", OLD);
  ChangeWatch watch{&s, {}, nullptr, {}};
  watch_and_change(s, watch);
  s.run(EDIT_AND_SAVE + "Y" + "<Esc>FS<Enter>Y", "TWO.CSV");
  EXPECT_EQ(s.read_file("TWO.CSV"), saved_bytes());
  for (const std::string &line : watch.lines) EXPECT_NE(line, CHANGED_QUESTION);
}

// Written once (with the usual question only: the old file was not this run's), changed by
// another program, written again: the default answer keeps the other program's file.
TEST(SaveGuarantees, AReportChangedByAnotherProgramIsAskedAbout) {
  Scenario s;
  s.write_file("R.TXT", "old report\r\n");
  const std::string again = "<Esc>FTKR.TXT<Enter><Enter>";
  ChangeWatch watch{&s, s.root() / "R.TXT", &CHANGES[0], {}};
  watch.change_with_keys_left = parse_key_script(again).size();
  watch_and_change(s, watch);
  s.run("<Esc>FTKR.TXT<Enter>Y" + again);
  EXPECT_EQ(s.read_file("R.TXT"), "theirs\r\n");
  ASSERT_GE(watch.lines.size(), 2u);
  EXPECT_EQ(watch.lines[watch.lines.size() - 2], CHANGED_QUESTION);
}

// ---- signals and kills during the write ------------------------------------------------------

// KEEP.CSV alone, or with a second name, which makes the save write it in place.
void prepare(Scenario &s, bool in_place) {
  s.write_file("KEEP.CSV", OLD);
  if (in_place) fs::create_hard_link(s.root() / "KEEP.CSV", s.root() / "OTHER.CSV");
}

// Replacing (through an unnamed file, or a named one where the file system has none) or
// writing in place, the signal waits until the file holds the new contents whole.
TEST(SaveGuarantees, TermAndHangUpWaitForTheWriteAndLeaveNothingBehind) {
  enum class Way { Unnamed, Named, InPlace };
  for (int sig : {SIGTERM, SIGHUP}) {
    for (Way way : {Way::Unnamed, Way::Named, Way::InPlace}) {
      Scenario s;
      prepare(s, way == Way::InPlace);
      if (way == Way::Named) s.host.fail_unnamed = EOPNOTSUPP;
      std::set<std::string> before = names_in(s.root());
      s.host.signal_in_write = sig;
      s.host.signal_after_bytes = 20;
      int status = run_in_child(s, EDIT_AND_SAVE + "Y", "KEEP.CSV");
      int way_number = static_cast<int>(way);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
      EXPECT_EQ(s.read_file("KEEP.CSV"), saved_bytes()) << sig << " way " << way_number;
      EXPECT_EQ(names_in(s.root()), before) << sig << " way " << way_number;
      EXPECT_TRUE(backups(s).empty()) << sig;
    }
  }
}

TEST(SaveGuarantees, AKillDuringAWriteInPlaceLeavesTheOldBytesInABackupTheNextStartNames) {
  Scenario s;
  prepare(s, true);
  s.host.env["HOME"] = s.state_home();
  s.host.signal_in_write = SIGKILL;
  s.host.signal_after_bytes = 20;
  s.host.faults_in_place_only = true;
  int status = run_in_child(s, EDIT_AND_SAVE + "Y", "KEEP.CSV");
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  // Killed after 20 new bytes went over the old ones: the file holds a mix, and the old bytes
  // are in the backup.
  std::string now = s.read_file("KEEP.CSV");
  ASSERT_EQ(now, saved_bytes().substr(0, 20) + OLD.substr(20));
  std::set<std::string> left = backups(s);
  ASSERT_EQ(left.size(), 1u);
  const std::string backup = *left.begin();
  EXPECT_EQ(s.read_file(s.state_home() / "mta" / backup), OLD);
  EXPECT_TRUE(backup.starts_with("KEEP.CSV.")) << backup;
  // The next start says where the old contents are, and waits for a key.
  s.host.signal_in_write = 0;
  s.host.env["MDELAY"] = "1";
  ChangeWatch watch{&s, {}, nullptr, {}};
  watch_and_change(s, watch);
  s.run("<Enter>", "KEEP.CSV");
  ASSERT_FALSE(watch.lines.empty());
  EXPECT_EQ(watch.lines[0], "  中断した保存の元の内容：~/mta/" + backup);
}

// Two backups in a state directory deep enough that no path fits the message line: each is
// named in turn, until a key, its own name kept in view.
TEST(SaveGuarantees, EveryLeftoverBackupIsNamedAtTheNextStart) {
  Scenario s;
  prepare(s, false);
  fs::path state = s.state_home() / "a-state-directory-deep-enough" / "that-no-path-fits-the-line";
  fs::create_directories(state / "mta");
  fs::permissions(state / "mta", fs::perms::owner_all, fs::perm_options::replace);
  const std::string first = "KEEP.CSV.AbCdEfGhIjKlMnOp.old",
                    second = "YOSAN.TXT.QrStUvWxYz012345.old";
  std::ofstream(state / "mta" / second) << "theirs";
  std::ofstream(state / "mta" / first) << "ours";
  s.host.env["XDG_STATE_HOME"] = state.string();
  s.host.env["MDELAY"] = "1";
  ChangeWatch watch{&s, {}, nullptr, {}};
  watch_and_change(s, watch);
  s.run("<Enter><Enter>", "KEEP.CSV");
  ASSERT_GE(watch.lines.size(), 2u);
  const std::string label = "  中断した保存の元の内容：…";
  for (size_t i = 0; i < 2; ++i) {
    const std::string &name = i == 0 ? first : second;
    EXPECT_TRUE(watch.lines[i].starts_with(label)) << watch.lines[i];
    EXPECT_TRUE(watch.lines[i].ends_with("-fits-the-line/mta/" + name)) << watch.lines[i];
  }
}

// A state directory that another user owns or that others may write to is not used: the old
// bytes of a write in place go beside the file, and what that directory holds is not named.
TEST(SaveGuarantees, AStateDirectoryOfAnotherUserOrOpenToOthersIsNotUsed) {
  struct Case {
    const char *what;
    uid_t owner;
    fs::perms perms;
  } cases[] = {
      {"owned by another user", 65534, fs::perms::owner_all},
      {"writable by its group", 0, fs::perms::owner_all | fs::perms::group_all},
      {"writable by others", 0, fs::perms::all},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.owner != 0 && geteuid() != 0) continue; // only root can give a directory away
    Scenario s;
    prepare(s, true);
    fs::path dir = s.state_home() / "mta";
    fs::create_directories(dir);
    std::ofstream(dir / "PLANTED.TXT.AbCdEfGhIjKlMnOp.old") << "planted";
    fs::permissions(dir, c.perms, fs::perm_options::replace);
    ASSERT_EQ(chown(dir.c_str(), c.owner == 0 ? geteuid() : c.owner, static_cast<gid_t>(-1)), 0);
    s.host.signal_in_write = SIGKILL;
    s.host.signal_after_bytes = 20;
    s.host.faults_in_place_only = true;
    int status = run_in_child(s, EDIT_AND_SAVE + "Y", "KEEP.CSV");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(names_in(dir), std::set<std::string>{"PLANTED.TXT.AbCdEfGhIjKlMnOp.old"});
    std::string beside;
    for (const std::string &name : names_in(s.root()))
      if (name.starts_with(".KEEP.CSV.") && name.ends_with(".old")) beside = name;
    ASSERT_FALSE(beside.empty());
    EXPECT_EQ(s.read_file(beside), OLD);

    s.host.signal_in_write = 0;
    s.host.env["MDELAY"] = "1";
    ChangeWatch watch{&s, {}, nullptr, {}};
    watch_and_change(s, watch);
    s.run("<Enter>", "KEEP.CSV");
    ASSERT_FALSE(watch.lines.empty());
    EXPECT_FALSE(watch.lines[0].starts_with("  中断した保存の元の内容")) << watch.lines[0];
  }
}

// Killed half-way, a save leaves no file that a later save trips over: an unnamed file goes with
// the process, a named one has a name nobody picks again.
TEST(SaveGuarantees, AKilledSaveLeavesNothingThatBlocksTheNextOne) {
  for (bool unnamed : {true, false}) {
    Scenario s;
    prepare(s, false);
    for (int n = 1; n <= 100; ++n) s.write_file(".KEEP.CSV.mta-" + std::to_string(n), "taken");
    std::set<std::string> before = names_in(s.root());
    if (!unnamed) s.host.fail_unnamed = EOPNOTSUPP;
    s.host.signal_in_write = SIGKILL;
    s.host.signal_after_bytes = 20;
    int status = run_in_child(s, EDIT_AND_SAVE + "Y", "KEEP.CSV");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(s.read_file("KEEP.CSV"), OLD);
    if (unnamed) { EXPECT_EQ(names_in(s.root()), before); }
    s.host.signal_in_write = 0;
    s.run(EDIT_AND_SAVE + "Y", "KEEP.CSV");
    EXPECT_EQ(s.read_file("KEEP.CSV"), saved_bytes()) << "unnamed " << unnamed;
    for (int n = 1; n <= 100; ++n)
      EXPECT_EQ(s.read_file(".KEEP.CSV.mta-" + std::to_string(n)), "taken");
  }
}

// ---- owners, long names, dangling links ------------------------------------------------------

TEST(SaveGuarantees, OwnerGroupAndModeAreKept) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  for (bool can_give_owner : {true, false}) {
    Scenario s;
    prepare(s, false);
    fs::path file = s.root() / "KEEP.CSV";
    ASSERT_EQ(chown(file.c_str(), 4321, 4322), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    if (!can_give_owner) s.host.fail_chown = EPERM; // written in place instead
    s.run(EDIT_AND_SAVE + "Y", "KEEP.CSV");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(s.read_file("KEEP.CSV"), saved_bytes()) << can_give_owner;
    EXPECT_EQ(st.st_uid, 4321u) << can_give_owner;
    EXPECT_EQ(st.st_gid, 4322u) << can_give_owner;
    EXPECT_EQ(st.st_mode & 07777, 0640u) << can_give_owner;
  }
}

TEST(SaveGuarantees, AFileWithANameOfUpTo255BytesIsSavedBack) {
  for (bool unnamed : {true, false}) {
    for (size_t length : {249u, 252u, 255u}) {
      Scenario s;
      if (!unnamed) s.host.fail_unnamed = EOPNOTSUPP;
      std::string name = std::string(length - 4, 'a') + ".csv";
      s.write_file(name, OLD);
      s.run(EDIT_AND_SAVE + "Y", "AAAAAA~1.CSV");
      EXPECT_EQ(s.read_file(name), saved_bytes()) << length << ": " << rtrim(s.message_line());
      EXPECT_EQ(names_in(s.root()), std::set<std::string>{name});
    }
  }
}

TEST(SaveGuarantees, ASaveOntoADanglingLinkIsRefusedAndCreatesNothing) {
  Scenario s;
  fs::create_symlink("NOWHERE.CSV", s.root() / "NEW.CSV");
  s.host.env["MDELAY"] = "1";
  ChangeWatch watch{&s, {}, nullptr, {}};
  watch_and_change(s, watch);
  s.run("<Esc>FSNEW.CSV<Enter><Enter>");
  EXPECT_TRUE(fs::is_symlink(s.root() / "NEW.CSV"));
  EXPECT_FALSE(fs::exists(s.root() / "NOWHERE.CSV"));
  ASSERT_GE(watch.lines.size(), 2u);
  EXPECT_EQ(watch.lines[watch.lines.size() - 2], "ファイルの生成に異常が有ります。");
}

} // namespace
