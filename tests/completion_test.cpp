// The bash completion (completion/mta), run by bash on a directory of worksheets, CSV files and
// others: the options, the formats that the program itself offers, directories for --outdir, CSV
// files for --import and worksheet files elsewhere; with bash-completion's helpers and without.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/temporary_directory.h"
#include "tests/support/tmux.h"

namespace {

namespace fs = std::filesystem;

const fs::path SCRIPT = fs::path(MTA_SOURCE_DIR) / "completion" / "mta";
const fs::path BASH_COMPLETION = "/usr/share/bash-completion/bash_completion";

// Completes the last word of line as bash would, the completion loaded after bash-completion's
// helpers or alone.
const char DRIVER[] = R"(
[ "$1" = helpers ] && source /usr/share/bash-completion/bash_completion
source "$2"
COMP_LINE=$3
read -ra COMP_WORDS <<<"$COMP_LINE"
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_POINT=${#COMP_LINE}
_mta mta
printf '%s\n' "${COMPREPLY[@]}"
)";

class Completion : public ::testing::Test {
protected:
  Completion() {
    fs::create_directory(dir / "sub");
    for (const char *name : {"A.TXT", "b.txt", "c.csv", "D.CSV", "e.doc", "f.xlsx", "G.ODS"})
      std::ofstream(dir / name);
    std::ofstream(dir / "driver.sh") << DRIVER;
  }

  std::set<std::string> complete(const std::string &line, bool helpers) {
    std::string command = "cd '" + dir.string() + "' && PATH='" +
                          fs::path(MTA_BINARY).parent_path().string() +
                          "':\"$PATH\" bash --norc driver.sh " + (helpers ? "helpers" : "alone") +
                          " '" + SCRIPT.string() + "' '" + line + "'";
    std::set<std::string> words;
    FILE *pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) {
      std::string word = buffer;
      if (!word.empty() && word.back() == '\n') word.pop_back();
      if (!word.empty()) words.insert(word);
    }
    pclose(pipe);
    return words;
  }

  TemporaryDirectory temporary{"mta-completion"};
  const fs::path dir = temporary.path;
};

TEST_F(Completion, OptionsFormatsAndFiles) {
  using Words = std::set<std::string>;
  struct Case {
    std::string line;
    Words words;
  };
  const Case cases[] = {
      {"mta --c", {"--csv", "--convert-to"}},
      {"mta --print --f", {"--framed", "--force"}},
      {"mta --outdir ", {"sub"}},
      {"mta --import c.csv W.TXT --e", {"--encoding"}},
      {"mta --import c.csv W.TXT --encoding ", {"cp932", "utf-8"}},
      {"mta --import ", {"c.csv", "D.CSV", "f.xlsx", "G.ODS", "sub"}},
      {"mta --open-as ", {"worksheet", "csv"}},
      {"mta --s", {"--sjis", "--sheet"}},
      {"mta --import c.csv ", {"A.TXT", "b.txt", "sub"}},
      {"mta ", {"A.TXT", "b.txt", "sub"}},
      {"mta --print b", {"b.txt"}},
  };
  for (bool helpers : {false, true}) {
    if (helpers && !fs::exists(BASH_COMPLETION)) continue;
    for (const Case &c : cases) EXPECT_EQ(complete(c.line, helpers), c.words) << c.line;
  }
}

// The formats come from the program's own list, whatever formats it has: csv among them, each a
// word of its own.
TEST_F(Completion, FormatsAreTheProgramsOwn) {
  std::set<std::string> formats = complete("mta --convert-to ", false);
  EXPECT_EQ(formats.count("csv"), 1u);
  for (const std::string &format : formats)
    EXPECT_EQ(format.find_first_of(", ()"), std::string::npos) << format;
  EXPECT_EQ(complete("mta --convert-to c", false), std::set<std::string>{"csv"});
}

// Without bash-completion's helpers, readline quotes a completed name as a file's, in a real
// interactive bash (the prompt and the line on the terminal, not in the pane's error file).
TEST(CompletionInBash, ANameWithABlankIsCompletedQuoted) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not available";
  TmuxOptions options;
  options.program = "/bin/sh";
  options.arguments = "-c 'exec bash --norc --noprofile -i 2>/dev/tty'";
  options.environment = {{"LC_ALL", "C.UTF-8"}, {"PS1", "$ "}, {"HISTFILE", "/dev/null"}};
  options.files = {{"12月 売上.TXT", ""}};
  TmuxSession bash(options);
  ASSERT_TRUE(bash.wait_for("$")) << bash.dump();
  bash.send_text("source '" + SCRIPT.string() + "'");
  bash.send_keys({"Enter"});
  bash.send_text("mta 12");
  bash.send_keys({"Tab"});
  EXPECT_TRUE(bash.wait_for("$ mta 12月\\ 売上.TXT")) << bash.dump();
  bash.send_keys({"C-c"});
  bash.send_text("exit");
  bash.send_keys({"Enter"});
}

} // namespace
