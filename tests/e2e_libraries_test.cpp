// The shared libraries of the real binary: one C library in every process, whatever it converts to
// and in whichever locale (the C library's iconv modules and libxlsxwriter are loaded into the
// process's own C library); and a --convert-to xlsx without a usable libxlsxwriter says which
// package it needs, ends with 1 and leaves no file behind.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

const char MISSING_MESSAGE[] =
    "mta: --convert-to xlsx needs libxlsxwriter (Debian package libxlsxwriter4)\n";

// Where libxlsxwriter lives on this machine: the test loads it to ask.
std::string xlsxwriter_path() {
  void *handle = dlopen("libxlsxwriter.so.4", RTLD_NOW | RTLD_LOCAL);
  Dl_info info{};
  return handle && dladdr(dlsym(handle, "workbook_new"), &info) && info.dli_fname ? info.dli_fname
                                                                                  : "";
}

// A command that runs the program in a mount namespace of its own, where the library's file reads
// as empty; empty when this machine cannot make one.
std::string hiding_prefix(const std::string &library) {
  if (library.empty() || std::system("unshare --mount --map-root-user true 2>/dev/null") != 0)
    return "";
  return "unshare --mount --map-root-user sh -c 'mount --bind /dev/null " + library +
         " && exec \"$0\" \"$@\"' ";
}

class Libraries : public ::testing::Test {
protected:
  TemporaryDirectory dir{"mta-libraries"};
  fs::path scratch = dir.path / "tmp";
  fs::path out = dir.path / "out";
  fs::path broken = dir.path / "lib";

  void SetUp() override {
    fs::create_directories(scratch);
    fs::create_directories(out);
    fs::create_directories(broken);
    fs::copy_file(examples_directory() / "URIAGE.TXT", dir.path / "URIAGE.TXT");
  }
  // --convert-to xlsx of URIAGE.TXT into out/, TMPDIR tmp/; runner goes before the program.
  Outcome convert(const std::string &environment, const std::string &runner = "") {
    return run_mta("--convert-to xlsx --outdir '" + out.string() + "' URIAGE.TXT",
                   "cd '" + dir.path.string() + "' && env TMPDIR='" + scratch.string() + "' " +
                       environment + " " + runner);
  }
};

// A library of that name that is no shared object, and one that is a shared object without the
// workbook functions.
TEST_F(Libraries, ConvertToXlsxWithoutTheLibrarySaysWhichPackage) {
  std::ofstream(broken / "libxlsxwriter.so.4") << "not a library\n";
  std::string library_dir = "LD_LIBRARY_PATH='" + broken.string() + "'";
  Outcome not_a_library = convert(library_dir);

  fs::remove(broken / "libxlsxwriter.so.4");
  fs::copy_file(NOT_XLSXWRITER, broken / "libxlsxwriter.so.4");
  Outcome without_functions = convert(library_dir);

  for (const auto &[what, outcome] :
       std::map<std::string, Outcome>{{"not a shared object", not_a_library},
                                      {"without the workbook functions", without_functions}}) {
    SCOPED_TRACE(what);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.out + outcome.err, MISSING_MESSAGE);
    EXPECT_EQ(names_in(scratch), std::set<std::string>{});
    EXPECT_EQ(names_in(out), std::set<std::string>{});
  }
}

TEST_F(Libraries, ConvertToXlsxWithTheLibraryHiddenSaysWhichPackage) {
  std::string library = xlsxwriter_path();
  ASSERT_FALSE(library.empty()) << "libxlsxwriter.so.4 is not installed";
  std::string runner = hiding_prefix(library);
  if (runner.empty()) GTEST_SKIP() << "no mount namespace can be made here (unshare)";
  Outcome hidden = convert("", runner);
  EXPECT_EQ(hidden.exit_code, 1);
  EXPECT_EQ(hidden.out + hidden.err, MISSING_MESSAGE);
  EXPECT_EQ(names_in(scratch), std::set<std::string>{});
  EXPECT_EQ(names_in(out), std::set<std::string>{});
}

// The successful opens of a file whose path holds name, in strace's log, by process.
std::map<std::string, int> opens_of(const std::string &log, const std::string &name) {
  std::map<std::string, int> opens;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.find(name) != std::string::npos && line.find("= -1") == std::string::npos)
      ++opens[line.substr(0, line.find(' '))];
  return opens;
}

TEST_F(Libraries, EveryProcessHoldsOneCLibrary) {
  Outcome listed = run_mta("", "ldd ");
  EXPECT_NE(listed.out.find("libc.so.6 => "), std::string::npos) << listed.out;

  if (std::system("command -v strace >/dev/null") != 0)
    GTEST_SKIP() << "strace is not installed (scripts/install-deps installs it)";
  struct Case {
    const char *locale;
    std::string arguments;
    fs::path written; // what the run leaves, so that it is known to have done its work
  };
  const Case cases[] = {
      {"C.UTF-8", "--convert-to xlsx --outdir '" + out.string() + "' URIAGE.TXT",
       out / "URIAGE.xlsx"},
      {"ja_JP.eucJP", "--print URIAGE.TXT >eucjp.txt", dir.path / "eucjp.txt"},
      {"ja_JP.SJIS", "--print URIAGE.TXT >sjis.txt", dir.path / "sjis.txt"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.arguments);
    fs::path log = dir.path / "strace.log";
    // The sanitizer build's leak check cannot run under ptrace.
    std::string traced = "cd '" + dir.path.string() + "' && LC_ALL=" + c.locale +
                         " ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=openat -o '" +
                         log.string() + "' ";
    Outcome run = run_mta(c.arguments, traced);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_GT(fs::file_size(c.written), 0u);
    std::string opened = read_whole_file(log.string());
    // The dynamic loader opens the C library once; a second one comes with a second loader, which
    // a program that has the C library linked in opens for what it loads.
    std::map<std::string, int> c_library = opens_of(opened, "/libc.so.6\"");
    EXPECT_FALSE(c_library.empty());
    for (const auto &[process, count] : c_library) EXPECT_EQ(count, 1) << "process " << process;
    EXPECT_EQ(opens_of(opened, "/ld-linux"), (std::map<std::string, int>{}));
  }
}

} // namespace
