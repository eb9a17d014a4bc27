// The command line of the real binary: --help, --version and bad usage, with their streams and
// exit codes.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_mta.h"

namespace {

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

TEST(CommandLine, HelpGoesToStandardOutputWithEveryOption) {
  Outcome run = run_mta("--help");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Usage: mta [FILE]\n", 0), 0u) << run.out;
  for (const char *part : {"mta --print [--framed] [--sjis] FILE", "--framed", "--sjis", "--help",
                           "--version", "MTA_DRIVES", "MDELAY", "COMSPEC", "MTA_AMBIGUOUS"})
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
