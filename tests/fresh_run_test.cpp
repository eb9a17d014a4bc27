// One process, many runs: whatever a run changes and wherever it ends (inside a setting, with a
// copy pending, after a save), the next run in the same process starts as a fresh program.
#include <gtest/gtest.h>

#include <string>

#include "dos/fatal.h"
#include "tests/support/scenario.h"

namespace {

// The screen, its attributes and the text cursor: what a user sees of the run.
std::string seen(const Scenario &s) {
  std::string out = s.screen();
  for (int line = 1; line <= s.console.lines(); ++line) out += s.attrs(line) + "\n";
  out += "cursor " + std::to_string(s.console.cursor_line()) + "," +
         std::to_string(s.console.cursor_position()) +
         (s.console.cursor_visible() ? " shown" : " hidden");
  return out;
}

std::string seen_after(std::string_view script) {
  Scenario s;
  s.run(script);
  return seen(s);
}

// Each shows a piece of the state a run starts with.
struct Probe {
  const char *shows;
  const char *script;
};
const Probe PROBES[] = {
    {"the start screen, column headers, cell cursor", ""},
    {"the grid drawn again at a new size behind a menu", "<Esc><Resize:30>"},
    {"the main menu's item", "<Esc>"},
    {"the file menu's item", "<Esc>F"},
    {"the environment menu's item", "<Esc>E"},
    {"the calculation mode", "<Esc>EC"},
    {"the calculation of a formula", "<Enter>+1+1<Enter>"},
    {"the data output format", "<Esc>ED"},
    {"the OAK control", "<Esc>EO"},
    {"the column widths and the column selection", "<Esc>ER"},
    {"no pending copy or move: 実行 edits the cell", "<Enter>"},
    {"the search word", "F"},
    {"the jump prompt", "J"},
    {"the name the save offers", "<Esc>FS"},
    {"the file selector's pattern and list", "<Esc>FR"},
    {"the drive dialog", "<Esc>FRL"},
    {"the report's kind", "<Esc>FT"},
};

// Each changes what it can and ends where it stands when its keys run out.
const char *const EARLIER_RUNS[] = {
    // Every setting and remembered item changed; ends widening column B, its header selected.
    "<Esc>ECN<Esc>ED1<Esc>EON<Esc>ER<Right><Enter><Right>",
    // A saved file, a search word, the selector's pattern, the report's item; ends with a copy
    // pending on A2.
    ("<Enter>abc<Enter><Esc>FSOLD.TXT<Enter>Fab<Enter>Jab<Enter><Esc>FRF*.CSV<Enter>L<Esc><Esc>"
     "<Esc>FT<Esc><Esc>C<Down>"),
    // Ends inside the file selector, on a file of the list.
    "<Esc>FSKEEP.TXT<Enter><Esc>FR<Down>",
    // Ends after a move was taken and the main menu left by quitting.
    "<Right>M<Esc><Esc>QQ",
};

} // namespace

TEST(FreshRun, TheNextRunStartsAsAFreshProgramWhereverTheLastOneEnded) {
  std::vector<std::string> fresh;
  for (const Probe &probe : PROBES) fresh.push_back(seen_after(probe.script));
  for (const char *earlier : EARLIER_RUNS) {
    for (size_t i = 0; i < std::size(PROBES); ++i) {
      Scenario before;
      before.run(earlier);
      EXPECT_EQ(seen_after(PROBES[i].script), fresh[i])
          << PROBES[i].shows << ", after a run of " << earlier;
    }
  }
}

TEST(FreshRun, TheStartScreenHasNoColumnSelectedAndTheCursorOnA1) {
  Scenario earlier;
  earlier.run("<Esc>ER<Right><Right>"); // ends with column C's header selected
  Scenario s;
  EXPECT_EQ(s.run("<Esc><Resize:30><Esc>"), -1); // a new size draws the grid as it stood
  EXPECT_EQ(s.attrs(1), "##." + std::string(76, '#') + ".") << s.screen();
  EXPECT_EQ(rtrim(s.line(29)), "  A1＞");
  EXPECT_FALSE(s.console.cursor_visible());
}

TEST(FreshRun, AFatalStopThrowsOnlyWhileAHeadlessRunLasts) {
  {
    ThrowingFatalStops headless;
    EXPECT_THROW(fatal_stop("stop"), FatalStop);
  }
  EXPECT_EXIT(fatal_stop("stop"), testing::ExitedWithCode(1), "");
}
