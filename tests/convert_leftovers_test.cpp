// A conversion leaves nothing behind, whatever ends it: killed by each ending signal (by its
// process, or with its whole process group) at moments spread over its run, or stopped by a file
// size limit (ulimit -f), it leaves no scratch file in TMPDIR and nothing but whole workbooks in
// the output directory; the library's own "[ERROR]" lines never reach standard error, each failure
// is one line in the program's form.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path &path) { return "'" + path.string() + "'"; }

constexpr int FILES = 60;

class ConvertLeftovers : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(directory_.path / "sheets");
    fs::create_directories(tmp());
    fs::create_directories(out());
    std::string sheet = read_whole_file((examples_directory() / "URIAGE.TXT").string());
    for (int i = 0; i < FILES; ++i) {
      fs::path path = directory_.path / "sheets" / ("S" + std::to_string(100 + i) + ".TXT");
      std::ofstream(path, std::ios::binary) << sheet;
      files_ += " " + quoted(path);
    }
  }

  fs::path tmp() const { return directory_.path / "tmp"; }
  fs::path out() const { return directory_.path / "out"; }

  // The command that converts every sheet, TMPDIR and the output directory its own.
  std::string convert() const {
    return "env -u MTA_DRIVES LC_ALL=C.UTF-8 TMPDIR=" + quoted(tmp()) + " '" + MTA_BINARY +
           "' --convert-to xlsx --outdir " + quoted(out()) + files_;
  }

  // Nothing in TMPDIR; in the output directory only workbooks, each whole (a zip's end record).
  // A writer whose program was killed still finishes and takes its temporaries away: a moment,
  // or some seconds on a machine busy with other tests.
  void expect_nothing_left(const std::string &what) {
    std::set<std::string> left = names_in(tmp());
    for (int i = 0; i < 2000 && !left.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      left = names_in(tmp());
    }
    EXPECT_TRUE(left.empty()) << what << ": " << (left.empty() ? "" : *left.begin());
    for (const std::string &name : names_in(out())) {
      EXPECT_TRUE(name.ends_with(".xlsx")) << what << ": " << name;
      std::string bytes = read_whole_file((out() / name).string());
      EXPECT_NE(bytes.find("PK\x05\x06"), std::string::npos) << what << ": " << name;
    }
  }

  TemporaryDirectory directory_{"mta-leftovers"};
  std::string files_;
};

TEST_F(ConvertLeftovers, AConversionKilledByAnEndingSignalLeavesNothing) {
  for (const char *signal : {"TERM", "HUP", "INT", "QUIT", "KILL", "XFSZ"})
    for (const char *delay : {"0.01", "0.04", "0.08"})
      for (const char *target : {"$pid", "-- -$pid"}) {
        std::string what = std::string(signal) + " after " + delay + "s to " + target;
        for (const std::string &name : names_in(out())) fs::remove(out() / name);
        // setsid makes the program the leader of a process group of its own, as a shell's job.
        std::string command = "(ulimit -c 0; setsid " + convert() + " 2>" +
                              quoted(directory_.path / "err") + " & pid=$!; sleep " + delay +
                              "; kill -" + signal + " " + target +
                              " 2>/dev/null; wait $pid) >/dev/null 2>&1";
        std::system(command.c_str());
        expect_nothing_left(what);
        std::string err = read_whole_file((directory_.path / "err").string());
        EXPECT_EQ(err.find("[ERROR]"), std::string::npos) << what << ": " << err;
      }
}

TEST_F(ConvertLeftovers, AFileSizeLimitIsAWriteErrorInTheProgramsForm) {
  // Standard error goes through a pipe, which the limit does not reach.
  fs::path rc = directory_.path / "rc";
  std::system(("{ (ulimit -f 2; exec " + convert() + " 2>&1 >/dev/null); echo $? >" + quoted(rc) +
               "; } | cat >" + quoted(directory_.path / "err"))
                  .c_str());
  Outcome outcome;
  outcome.exit_code = std::stoi("0" + read_whole_file(rc.string()));
  outcome.err = read_whole_file((directory_.path / "err").string());
  EXPECT_EQ(outcome.exit_code, 1) << outcome.err;
  expect_nothing_left("ulimit -f");
  EXPECT_EQ(outcome.err.find("[ERROR]"), std::string::npos) << outcome.err;
  std::istringstream lines(outcome.err);
  int failures = 0;
  for (std::string line; std::getline(lines, line); ++failures)
    EXPECT_TRUE(line.starts_with("mta: ") && line.find(out().string()) != std::string::npos)
        << line;
  EXPECT_EQ(failures, FILES);
}

} // namespace
