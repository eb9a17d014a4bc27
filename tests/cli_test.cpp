// The command line of the real binary: --help, --version and bad usage, with their streams and
// exit codes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"

namespace {

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

TEST(CommandLine, HelpGoesToStandardOutputWithEveryOption) {
  Outcome run = run_mta("--help");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Usage: mta [--open-as worksheet|csv] [FILE]\n", 0), 0u) << run.out;
  for (const char *part : {"mta --print [--framed] [--sjis] FILE", "--framed", "--sjis", "--help",
                           "--version", "--csv", "--convert-to", "--outdir", "--import", "--force",
                           "--encoding", "MTA_DRIVES", "MDELAY", "COMSPEC", "MTA_AMBIGUOUS"})
    EXPECT_TRUE(contains(run.out, part)) << part;
}

TEST(CommandLine, HelpWinsOverWhatFollowsIt) {
  Outcome run = run_mta("--help --no-such-option");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

// GNU form: name and version, the copyright line, the licence line.
TEST(CommandLine, VersionNamesTheProgramItsVersionAndItsLicence) {
  Outcome run = run_mta("--version");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("mta " MTA_VERSION "\n"
                          "Copyright (C) 2026 the mta authors\n"
                          "License MIT: <https://opensource.org/licenses/MIT>\n",
                          0),
            0u)
      << run.out;
}

// Bad usage: exit code 2, nothing on standard output, the reason and the usage on standard error.
TEST(CommandLine, BadUsageExitsWithTwo) {
  struct Case {
    const char *arguments;
    const char *reason;
  };
  const Case cases[] = {
      {"--no-such-option", "unrecognized option '--no-such-option'"},
      {"-x", "unrecognized option '-x'"},
      {"--print", "--print needs a FILE"},
      {"--print A.TXT B.TXT", "--print takes one FILE"},
      {"--framed A.TXT", "--framed needs --print"},
      {"--sjis A.TXT", "--sjis needs --print"},
      {"A.TXT B.TXT", "one FILE at most"},
      {"--sjis --framed A.TXT", "--framed needs --print"},
      {"--framed A.TXT B.TXT", "one FILE at most"},
      {"--framed --print", "--print needs a FILE"},
      {"--print --no-such-option --help A.TXT", "unrecognized option '--no-such-option'"},
      {"--csv A.TXT", "--csv needs --print"},
      {"--print --csv --framed A.TXT", "--csv and --framed do not go together"},
      {"--print --sjis --csv A.TXT", "--csv and --sjis do not go together"},
      {"--convert-to", "--convert-to needs a FORMAT"},
      {"--convert-to csv", "--convert-to needs a FILE"},
      {"--convert-to= A.TXT", "--convert-to needs a FORMAT"},
      {"--convert-to ods A.TXT", "unknown FORMAT 'ods' for --convert-to (csv, xlsx)"},
      {"--outdir out A.TXT", "--outdir needs --convert-to"},
      {"--convert-to csv A.TXT --outdir", "--outdir needs a DIR"},
      {"--print --convert-to csv A.TXT", "--print and --convert-to do not go together"},
      {"--import A.CSV", "--import needs a CSV or BOOK and a WORKSHEET"},
      {"--import A.CSV B.TXT C.TXT", "--import takes a CSV or BOOK and a WORKSHEET"},
      {"--force A.TXT", "--force needs --import"},
      {"--import --print A.CSV B.TXT", "--import and --print do not go together"},
      {"--import A.CSV B.TXT --encoding latin1",
       "unknown ENCODING 'latin1' for --encoding (cp932, utf-8)"},
      {"--import A.CSV B.TXT --encoding", "--encoding needs an ENCODING"},
      {"--encoding cp932 A.TXT", "--encoding needs --import"},
  };
  for (const Case &c : cases) {
    Outcome run = run_mta(c.arguments);
    EXPECT_EQ(run.exit_code, 2) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_EQ(run.err.rfind(std::string("mta: ") + c.reason + "\n", 0), 0u) << run.err;
    EXPECT_TRUE(contains(run.err, "Usage: mta [--open-as worksheet|csv] [FILE]")) << c.arguments;
    EXPECT_TRUE(contains(run.err, "Try 'mta --help'")) << c.arguments;
  }
}

// A directory with host names of every kind, the current directory of the runs.
class HostPaths : public ::testing::Test {
protected:
  HostPaths() {
    std::filesystem::create_directory(dir / "Documents Long");
    for (const char *name : {"Documents Long/URIAGE.TXT", "budget-2024.txt", "my sheet.txt",
                             "bad\xffx.txt", "表計算の下書き.txt"})
      std::ofstream(dir / name, std::ios::binary) << "a,1\r\nb,+B1*2\r\n";
  }
  Outcome run(const std::string &arguments, const std::string &environment = "") {
    return run_mta(arguments, "cd '" + dir.string() + "' && " + environment + "LC_ALL=C.UTF-8 ");
  }
  TemporaryDirectory temporary{"mta-cli"};
  const std::filesystem::path dir = temporary.path;
};

// What shell completion gives: names that are not 8.3 names, blanks, bytes that are not UTF-8,
// directories longer than 8.3, absolute paths and "..". The DOS forms keep working.
TEST_F(HostPaths, ExistingHostFilesAreLoaded) {
  const std::string report = "a                   1\nb                   2\n";
  const std::string arguments[] = {"'Documents Long/URIAGE.TXT'",
                                   "'" + dir.string() + "/Documents Long/URIAGE.TXT'",
                                   "budget-2024.txt",
                                   "'my sheet.txt'",
                                   "\"$(printf 'bad\\377x.txt')\"",
                                   "表計算の下書き.txt",
                                   "'../" + dir.filename().string() + "/budget-2024.txt'",
                                   "BUDGET~1.TXT",
                                   "DOCUME~1/URIAGE.TXT"};
  for (const std::string &argument : arguments) {
    Outcome outcome = run("--print " + argument);
    EXPECT_EQ(outcome.exit_code, 0) << argument << "\n" << outcome.err;
    EXPECT_EQ(outcome.out, report) << argument;
  }
}

// With the current directory on no drive, the program starts in the root of A:, where the DOS
// reading finds URIAGE.TXT; the file of that name in the current directory is not taken.
TEST_F(HostPaths, DosReadingWinsWhereBothReadingsFindAFile) {
  std::ofstream(dir / "URIAGE.TXT", std::ios::binary) << "outside\r\n";
  Outcome outcome =
      run("--print URIAGE.TXT", "MTA_DRIVES=\"A=" + dir.string() + "/Documents Long\" ");
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "a                   1\nb                   2\n");
}

// Refused before the terminal is taken (standard input is not one here), with exit code 2.
TEST_F(HostPaths, FilesThatCannotBeOpenedOrMadeAreRefused) {
  ASSERT_EQ(mkfifo((dir / "PIPE.TXT").c_str(), 0600), 0);
  int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
  struct sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::string socket_path = (dir / "SOCK.TXT").string();
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
  ASSERT_EQ(bind(socket_fd, reinterpret_cast<struct sockaddr *>(&address), sizeof address), 0);
  const std::string not_a_file =
      ": not a regular file (a FIFO, a socket or a device); mta reads worksheet files";
  struct Case {
    std::string arguments, environment, error;
  };
  const Case cases[] = {
      {"PIPE.TXT", "", "PIPE.TXT" + not_a_file},
      {"pipe.txt", "", "pipe.txt" + not_a_file},
      {"SOCK.TXT", "", "SOCK.TXT" + not_a_file},
      {"/dev/null", "", "/dev/null" + not_a_file},
      {"new-budget-2024.txt", "",
       "new-budget-2024.txt: not an 8.3 name; a new worksheet needs a name such as NEWBUD24.TXT"},
      {"'my new sheet.txt'", "",
       "my new sheet.txt: not an 8.3 name; a new worksheet needs a name such as MYNEWSET.TXT"},
      {"😀.txt", "", "😀.txt: not an 8.3 name; a new worksheet needs a name such as SHEET.TXT"},
      {"nodir/NEW.TXT", "", "nodir/NEW.TXT: no such directory"},
      {"'Documents Long'", "", "Documents Long: is a directory"},
      {"/etc/NEW.TXT", "MTA_DRIVES=\"A=" + dir.string() + "\" ",
       "/etc/NEW.TXT: not on a drive (A: " + dir.string() + ")"},
      // The current directory is on no drive: the file there is not taken for a new one on A:.
      {"URI.CSV", "MTA_DRIVES=\"A=" + dir.string() + "/Documents Long\" ",
       "URI.CSV: not on a drive (A: " + dir.string() + "/Documents Long)"},
  };
  std::ofstream(dir / "URI.CSV", std::ios::binary) << "outside\r\n";
  for (const Case &c : cases) {
    Outcome outcome = run(c.arguments, c.environment);
    EXPECT_EQ(outcome.exit_code, 2) << c.arguments;
    EXPECT_EQ(outcome.err, "mta: " + c.error + "\n") << c.arguments;
  }
  close(socket_fd);
}

// The binary run in a directory 25 steps of 200 bytes deep (which no shell's cd reaches, as it
// names the whole path): its standard error and exit code.
Outcome run_deep(const std::filesystem::path &top, std::vector<std::string> arguments) {
  int err[2];
  if (pipe(err) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    std::string step(200, 'd');
    if (chdir(top.c_str()) != 0) _exit(100);
    for (int i = 0; i < 25; ++i)
      if ((mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) || chdir(step.c_str()) != 0)
        _exit(101);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err[1], 2);
    std::vector<char *> argv{const_cast<char *>(MTA_BINARY)};
    for (std::string &a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(MTA_BINARY, argv.data());
    _exit(102);
  }
  close(err[1]);
  Outcome outcome;
  char buffer[4096];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
    outcome.err.append(buffer, static_cast<size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// A directory deeper than PATH_MAX has no name for the program to work in: refused by name, never
// taken as "/".
TEST(CommandLine, ACurrentDirectoryThatCannotBeNamedIsRefused) {
  TemporaryDirectory dir("mta-deep");
  const std::vector<std::string> runs[] = {{}, {"NEW.CSV"}, {"--print", "NEW.CSV"}};
  for (const auto &arguments : runs) {
    Outcome outcome = run_deep(dir.path, arguments);
    EXPECT_EQ(outcome.exit_code, 2) << arguments.size();
    EXPECT_EQ(outcome.err, "mta: the current directory cannot be named (its path is longer than "
                           "4096 bytes, or it was removed); start mta in another directory\n")
        << arguments.size();
  }
  EXPECT_EQ(
      std::system(("rm -rf '" + dir.path.string() + "/" + std::string(200, 'd') + "'").c_str()), 0);
}

} // namespace
