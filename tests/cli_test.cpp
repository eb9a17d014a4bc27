// The command line of the real binary: --help, --version and bad usage, with their streams and
// exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string read_whole_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs build/mta with the given arguments (already quoted for the shell), standard input
// closed, standard error caught in a temporary file.
Outcome run_mta(const std::string &arguments) {
  char err_path[] = "/tmp/mta_cli_err_XXXXXX";
  int fd = mkstemp(err_path);
  close(fd);
  std::string command =
      std::string("'") + MTA_BINARY + "' " + arguments + " </dev/null 2>'" + err_path + "'";
  Outcome outcome;
  FILE *pipe = popen(command.c_str(), "r");
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.out.append(buffer, n);
  int status = pclose(pipe);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.err = read_whole_file(err_path);
  unlink(err_path);
  return outcome;
}

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

TEST(CommandLine, HelpGoesToStandardOutputWithEveryOption) {
  Outcome run = run_mta("--help");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Usage: mta [FILE]\n", 0), 0u) << run.out;
  for (const char *part : {"mta --print [--framed] [--sjis] FILE", "--framed", "--sjis", "--help",
                           "--version", "MTA_DRIVES", "MDELAY", "COMSPEC"})
    EXPECT_TRUE(contains(run.out, part)) << part;
}

TEST(CommandLine, HelpWinsOverWhatFollowsIt) {
  Outcome run = run_mta("--help --no-such-option");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

TEST(CommandLine, VersionNamesTheProgramAndItsVersion) {
  Outcome run = run_mta("--version");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "mta " MTA_VERSION "\n");
  EXPECT_EQ(std::string(MTA_VERSION), "2.23");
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
  };
  for (const Case &c : cases) {
    Outcome run = run_mta(c.arguments);
    EXPECT_EQ(run.exit_code, 2) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_EQ(run.err.rfind(std::string("mta: ") + c.reason + "\n", 0), 0u) << run.err;
    EXPECT_TRUE(contains(run.err, "Usage: mta [FILE]")) << c.arguments;
    EXPECT_TRUE(contains(run.err, "Try 'mta --help'")) << c.arguments;
  }
}

} // namespace
