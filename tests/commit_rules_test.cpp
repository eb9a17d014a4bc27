// The commit rules of HACKING.md as the repository keeps them: the commit-msg hook
// (.githooks/commit-msg) refuses a message that breaks one, and scripts/check-commits, which
// scripts/test runs, fails on a commit after its base that breaks one. Both are tried in a
// scratch repository.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/temporary_directory.h"

namespace {

const std::string SOURCE_DIR = MTA_SOURCE_DIR;

struct ShellRun {
  int status = -1;
  std::string output;
};

// A command's exit status and its standard output and error together.
ShellRun run_shell(const std::string &command) {
  ShellRun run;
  FILE *pipe = popen((command + " 2>&1").c_str(), "r");
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool have_git() { return run_shell("command -v git").status == 0; }

// A repository of its own with the source tree's hook active, and no user or system
// configuration that could add hooks or templates of its own.
class ScratchRepository {
public:
  ScratchRepository() {
    git("init -q");
    git("config user.name Tester");
    git("config user.email tester@example.invalid");
    git("config core.hooksPath '" + SOURCE_DIR + "/.githooks'");
  }

  ShellRun git(const std::string &arguments) {
    return run_shell("cd '" + dir.path.string() +
                     "' && HOME=/nonexistent GIT_CONFIG_NOSYSTEM=1 git " + arguments);
  }

  // Commits a new file of `lines` lines under the message; with the hook unless told not to.
  ShellRun commit(const std::string &message, int lines, bool verify = true) {
    std::ofstream file(dir.path / ("file" + std::to_string(++files_)));
    for (int i = 0; i < lines; ++i) file << "line " << i << '\n';
    file.close();
    std::ofstream(dir.path / "message") << message;
    git("add file" + std::to_string(files_));
    ShellRun run = git(std::string("commit -q ") + (verify ? "" : "--no-verify ") + "-F message");
    // A refused change goes, so that the next commit holds only its own lines.
    if (run.status != 0) git("reset -q --hard");
    return run;
  }

  std::string head() {
    std::string hash = git("rev-parse HEAD").output;
    return hash.substr(0, hash.find('\n'));
  }

  ShellRun check_since(const std::string &base) {
    return run_shell("cd '" + dir.path.string() + "' && HOME=/nonexistent GIT_CONFIG_NOSYSTEM=1 '" +
                     SOURCE_DIR + "/scripts/check-commits' " + base);
  }

  TemporaryDirectory dir{"mta_commit_rules"};

private:
  int files_ = 0;
};

const std::string SUBJECT_72(72, 's');
const std::string SUBJECT_73(73, 's');

struct MessageCase {
  const char *what;
  std::string message;
  int lines;
  bool accepted;
};

TEST(CommitRules, TheHookRefusesAMessageThatBreaksARule) {
  if (!have_git()) GTEST_SKIP() << "git is not installed";
  // 72 double-byte characters are 216 bytes: the subject's limit counts characters.
  std::string wide_subject;
  for (int i = 0; i < 72; ++i) wide_subject += "表";
  const MessageCase cases[] = {
      {"a 72-character subject", SUBJECT_72 + "\n", 1, true},
      {"a 73-character subject", SUBJECT_73 + "\n", 1, false},
      {"72 double-byte characters", wide_subject + "\n", 1, true},
      {"a subject ending with a period", "Keep the texts.\n", 1, false},
      {"20 lines without a body", "Keep the texts\n", 20, true},
      {"21 lines without a body", "Keep the texts\n", 21, false},
      {"21 lines with a body", "Keep the texts\n\nThey were lost on insert.\n", 21, true},
      {"only comments below the subject", "Keep the texts\n\n# a comment\n", 21, false},
      {"no blank line after the subject", "Keep the texts\nThey were lost.\n", 21, false},
  };
  ScratchRepository repo;
  for (const auto &c : cases) {
    ShellRun run = repo.commit(c.message, c.lines);
    EXPECT_EQ(run.status == 0, c.accepted) << c.what << ": " << run.output;
    if (!c.accepted) { EXPECT_NE(run.output.find("commit refused"), std::string::npos) << c.what; }
  }
}

TEST(CommitRules, AMergeIsExemptFromBoth) {
  if (!have_git()) GTEST_SKIP() << "git is not installed";
  ScratchRepository repo;
  ASSERT_EQ(repo.commit("Start\n", 1).status, 0);
  std::string base = repo.head();
  repo.git("checkout -q -b side");
  ASSERT_EQ(repo.commit("Add the rows\n\nThey are needed.\n", 30).status, 0);
  repo.git("checkout -q -");
  // git's own message, with no body, for a merge of 30 lines.
  ShellRun merge = repo.git("merge -q --no-ff --no-edit side");
  EXPECT_EQ(merge.status, 0) << merge.output;
  ShellRun check = repo.check_since(base);
  EXPECT_EQ(check.status, 0) << check.output;
}

TEST(CommitRules, TheCheckFailsOnACommitAfterItsBaseThatBreaksARule) {
  if (!have_git()) GTEST_SKIP() << "git is not installed";
  ScratchRepository repo;
  // Before the base, a broken rule is history that stays.
  ASSERT_EQ(repo.commit(SUBJECT_73 + "\n", 1, false).status, 0);
  std::string base = repo.head();
  ASSERT_EQ(repo.commit("Add the rows\n\nThey are needed.\n", 30).status, 0);
  ShellRun clean = repo.check_since(base);
  EXPECT_EQ(clean.status, 0) << clean.output;

  ASSERT_EQ(repo.commit("Add more rows.\n", 30, false).status, 0);
  ASSERT_EQ(repo.commit("Add the last row\n", 1).status, 0);
  ShellRun broken = repo.check_since(base);
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.output.find("Add more rows.:"), std::string::npos) << broken.output;
  EXPECT_NE(broken.output.find("the subject ends with a period"), std::string::npos);
  EXPECT_NE(broken.output.find("30 lines change"), std::string::npos) << broken.output;
  EXPECT_EQ(broken.output.find("Add the last row"), std::string::npos) << broken.output;
}

TEST(CommitRules, TheCheckFailsOnABaseThatTheCloneLacks) {
  if (!have_git()) GTEST_SKIP() << "git is not installed";
  ScratchRepository repo;
  ASSERT_EQ(repo.commit("Start\n", 1).status, 0);
  ShellRun run = repo.check_since("0123456789abcdef0123456789abcdef01234567");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("not in this clone's history"), std::string::npos) << run.output;
}

} // namespace
