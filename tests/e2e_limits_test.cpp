// End-to-end under the limits a user or an administrator sets: a file size limit (ulimit -f) makes
// every write that passes it a write error like a full disk, in a save, a write in place, an
// import and a conversion; the program goes on, the old file stays whole and nothing is left.
// Memory that runs out (ulimit -v) at start gives the terminal back with a message; in a command
// (a directory too large to list) the command is refused and the program goes on with the sheet.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/support/pty_run.h"
#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr rlim_t FILE_SIZE_LIMIT = 1024;
const std::string DISK_FULL = "ディスク容量限界です。";

// A worksheet of about 3 KB in Shift-JIS, which no save under the limit can hold.
std::string big_worksheet() {
  std::string text;
  for (int row = 1; row <= 100; ++row)
    text += "label of row " + std::to_string(row) + "," + std::to_string(row * 7) + "\r\n";
  return text;
}
const std::string SMALL = "small,1\r\n";

void limit_file_size(pid_t pid) {
  struct rlimit limit = {FILE_SIZE_LIMIT, FILE_SIZE_LIMIT};
  ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, &limit, nullptr), 0);
}

// The program on a pty with BIG.TXT loaded and SMALL.TXT beside it with a second name, the file
// size limit set once it runs; backups go to a state directory of the test's own.
struct LimitedRun {
  TemporaryDirectory state{"mta-state"};
  PtyRun mta;
  LimitedRun()
      : mta([this] {
          PtyOptions options;
          options.arguments = {"BIG.TXT"};
          options.environment = {{"LC_ALL", "C.UTF-8"},
                                 {"XDG_STATE_HOME", state.path},
                                 {"MDELAY", "532"}}; // the error stays on the message line
          options.files = {{"BIG.TXT", big_worksheet()}, {"SMALL.TXT", SMALL}};
          return options;
        }()) {}
  void press_each(const std::string &keys) {
    for (char k : keys) mta.press(std::string(1, k));
  }
  std::string message_line() { return mta.terminal().text(24); }
};

TEST(EndToEndLimits, ASaveOverTheFileSizeLimitIsADiskFullAndTheProgramGoesOn) {
  struct Case {
    const char *what;
    const char *name; // typed over the loaded file's name in the save's prompt; empty: that name
    const char *file;
    std::string old_bytes;
  } cases[] = {
      {"a save that replaces the file", "", "BIG.TXT", big_worksheet()},
      {"a write in place (a second hard link)", "SMALL.TXT", "SMALL.TXT", SMALL},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    LimitedRun run;
    ASSERT_TRUE(run.mta.wait_for("label of r"));
    fs::create_hard_link(run.mta.directory() / "SMALL.TXT", run.mta.directory() / "LINK.TXT");
    limit_file_size(run.mta.pid());
    run.press_each("\033FS");
    if (*c.name) run.press_each(std::string(std::strlen("BIG.TXT"), '\x7f') + c.name);
    run.press_each("\rY");
    ASSERT_TRUE(run.mta.wait_for_turn());
    EXPECT_NE(run.message_line().find(DISK_FULL), std::string::npos) << run.message_line();
    EXPECT_EQ(read_whole_file(run.mta.directory() / c.file), c.old_bytes);
    EXPECT_EQ(names_in(run.mta.directory()),
              (std::set<std::string>{"BIG.TXT", "LINK.TXT", "SMALL.TXT", "stderr.txt"}));
    EXPECT_FALSE(fs::exists(run.state.path / "mta") && !fs::is_empty(run.state.path / "mta"));
    // Still running, with the sheet: the key after the message is taken and the grid is there.
    run.mta.press(" ");
    ASSERT_TRUE(run.mta.wait_for_turn());
    EXPECT_EQ(run.mta.ending_signal(), 0);
    EXPECT_NE(run.mta.terminal().text(2).find("  1label of r"), std::string::npos);
  }
}

TEST(EndToEndLimits, AnImportAndAConversionOverTheFileSizeLimitFailWithAMessage) {
  std::string csv;
  for (int row = 1; row <= 100; ++row) csv += "label of row " + std::to_string(row) + ",1\n";
  struct Case {
    const char *what;
    const char *arguments;
    const char *file; // the file that stays as it was
  } cases[] = {
      {"an import onto a file with a second hard link", "--import --force BIG.CSV SMALL.TXT",
       "SMALL.TXT"},
      {"a conversion", "--convert-to csv BIG.TXT", "BIG.TXT"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory dir("mta-limit"), state("mta-state");
    std::ofstream(dir.path / "BIG.CSV") << csv;
    std::ofstream(dir.path / "BIG.TXT", std::ios::binary) << big_worksheet();
    std::ofstream(dir.path / "SMALL.TXT", std::ios::binary) << SMALL;
    fs::create_hard_link(dir.path / "SMALL.TXT", dir.path / "LINK.TXT");
    std::string before = read_whole_file(dir.path / c.file);
    Outcome outcome = run_mta(c.arguments, "cd '" + dir.path.string() + "' && ulimit -f 1 && " +
                                               "XDG_STATE_HOME='" + state.path.string() + "' ");
    EXPECT_NE(outcome.exit_code, 0);
    EXPECT_TRUE(outcome.exit_code == 1 || outcome.exit_code == 2) << outcome.exit_code;
    EXPECT_FALSE(outcome.err.empty());
    EXPECT_EQ(read_whole_file(dir.path / c.file), before);
    EXPECT_EQ(names_in(dir.path),
              (std::set<std::string>{"BIG.CSV", "BIG.TXT", "LINK.TXT", "SMALL.TXT"}));
    EXPECT_FALSE(fs::exists(state.path / "mta") && !fs::is_empty(state.path / "mta"));
  }
}

#ifndef MTA_SANITIZED // the sanitizers reserve more address space than any such limit allows
// The address space the program has mapped now, in bytes.
rlim_t mapped_bytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// The least address space (in KiB, to 256) in which the program shows its screen on a pty, found
// by trying; what the system needs for it (a static or a dynamic build) is not known beforehand.
rlim_t least_to_start() {
  for (rlim_t kilobytes = 1024; kilobytes < 200'000; kilobytes += 256) {
    PtyOptions options;
    options.environment = {{"LC_ALL", "C.UTF-8"}, {"MTA_AMBIGUOUS", "narrow"}};
    options.limits = {{RLIMIT_AS, kilobytes * 1024}};
    PtyRun mta(options);
    for (int waits = 0; waits < 100; ++waits) {
      if (mta.wait_for("ﾍﾙﾌﾟ", 20)) return kilobytes;
      if (mta.wait_exit(0) != -1 || mta.ending_signal() != 0) break;
    }
  }
  return 0;
}

// The start names the directory it starts in, which takes a listing of its parent: 20,000
// entries there do not fit in a megabyte more than the start needs. The terminal, taken by then,
// is given back as it was, and the program says why it ends.
TEST(EndToEndLimits, MemoryThatRunsOutAtStartGivesTheTerminalBackWithAMessage) {
  rlim_t least = least_to_start();
  ASSERT_GT(least, 0u);
  PtyOptions options;
  options.environment = {{"LC_ALL", "C.UTF-8"}, {"MTA_AMBIGUOUS", "narrow"}};
  options.limits = {{RLIMIT_AS, (least + 1024) * 1024}};
  options.start_in = "sub";
  for (int n = 0; n < 20'000; ++n)
    options.files["a file with a long name, number " + std::to_string(n)] = "";
  PtyRun mta(options);
  EXPECT_EQ(mta.wait_exit(), 1);
  EXPECT_EQ(mta.standard_error(), "mta: out of memory\n");
  EXPECT_TRUE(mta.modes_as_at_start());
  const std::string ALTERNATE_SCREEN = "\033[?1049h", NORMAL_SCREEN = "\033[?1049l";
  ASSERT_NE(mta.output().find(ALTERNATE_SCREEN), std::string::npos) << "the terminal was not taken";
  EXPECT_GT(mta.output().rfind(NORMAL_SCREEN), mta.output().rfind(ALTERNATE_SCREEN));
}

// The limit lowered while the program runs, to a little above what it has mapped: the selector's
// listing of 10,000 entries does not fit, and the program goes on with the sheet.
TEST(EndToEndLimits, ADirectoryTooLargeForTheMemoryLeftIsRefusedAndTheSheetKept) {
  PtyOptions options;
  options.arguments = {"BIG.TXT"};
  options.environment = {{"LC_ALL", "C.UTF-8"}, {"MDELAY", "532"}};
  options.files = {{"BIG.TXT", big_worksheet()}};
  PtyRun mta(options);
  for (int n = 0; n < 10'000; ++n)
    std::ofstream(mta.directory() / ("a file with a long name, number " + std::to_string(n)));
  ASSERT_TRUE(mta.wait_for("label of r"));
  ASSERT_TRUE(mta.wait_for_turn());
  struct rlimit limit = {mapped_bytes(mta.pid()) + 512 * 1024, RLIM_INFINITY};
  ASSERT_EQ(prlimit(mta.pid(), RLIMIT_AS, &limit, nullptr), 0);
  for (const char *key : {"\033", "F", "R"}) mta.press(key);
  ASSERT_TRUE(mta.wait_for_turn());
  EXPECT_NE(mta.terminal().text(24).find("メモリが足りません。"), std::string::npos)
      << mta.terminal().text(24);
  EXPECT_NE(mta.terminal().text(2).find("  1label of r"), std::string::npos);
  limit.rlim_cur = RLIM_INFINITY;
  ASSERT_EQ(prlimit(mta.pid(), RLIMIT_AS, &limit, nullptr), 0);
  mta.press(" ");
  ASSERT_TRUE(mta.wait_for_turn());
  EXPECT_EQ(mta.ending_signal(), 0);
  EXPECT_NE(mta.terminal().text(2).find("  1label of r"), std::string::npos);
  EXPECT_NE(mta.terminal().text(23).find("22label of r"), std::string::npos);
}

// A conversion whose FILE lies in a directory too large for the memory left is refused with a
// message, before anything is written: not even the FILEs that would fit, as the check that no
// output replaces an input could not look at them all. The limit is what a small conversion
// needs, found by trying, and a little more.
TEST(EndToEndLimits, AConversionTooLargeForTheMemoryLeftIsRefusedWithAMessage) {
  TemporaryDirectory dir("mta-limit");
  fs::create_directory(dir.path / "many");
  for (int n = 0; n < 20'000; ++n)
    std::ofstream(dir.path / "many" / ("a file with a long name, number " + std::to_string(n)));
  std::ofstream(dir.path / "many" / "BIG.TXT", std::ios::binary) << big_worksheet();
  std::ofstream(dir.path / "SMALL.TXT", std::ios::binary) << SMALL;
  auto convert = [&](const std::string &files, rlim_t kilobytes) {
    return run_mta("--convert-to csv --outdir out " + files,
                   "cd '" + dir.path.string() + "' && rm -rf out && mkdir out && ulimit -v " +
                       std::to_string(kilobytes) + " && LC_ALL=C.UTF-8 ");
  };
  rlim_t enough = 1024;
  while (enough < 200'000 && convert("SMALL.TXT", enough).exit_code != 0) enough += 256;
  ASSERT_LT(enough, 200'000u);
  Outcome outcome = convert("many/BIG.TXT SMALL.TXT", enough + 1024);
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err, "mta: out of memory\n");
  EXPECT_TRUE(fs::is_empty(dir.path / "out"));
}
#endif

} // namespace
