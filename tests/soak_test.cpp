// The soak test: a fixed-seed random walk of tens of thousands of keys over every command and menu,
// on a sheet with formulas and on temporary drives, with the state record's invariants and the
// console checked before every key; afterwards every file the walk left on its drives loads back
// the same after a save, in every data output format.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tests/support/random_walk.h"
#include "tests/support/round_trip.h"

namespace {

// The script of a walk of the given number of steps, drawn by weight with a fixed seed (the
// drawing is done here, not by a library distribution, so that every platform walks alike).
std::string random_script(uint32_t seed, int steps) {
  std::mt19937 random(seed);
  int total = 0;
  for (const RandomStep &s : random_steps()) total += s.weight;
  std::string script;
  for (int i = 0; i < steps; ++i) {
    int pick = static_cast<int>(random() % static_cast<uint32_t>(total));
    for (const RandomStep &s : random_steps()) {
      pick -= s.weight;
      if (pick < 0) {
        script += s.script;
        break;
      }
    }
  }
  return script;
}

TEST(Soak, RandomWalkKeepsTheStateAndTheScreenSound) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    Scenario s;
    prepare_walk_drives(s);
    s.write_file("SUB/EDGES.CSV", "x\x81\r\n\"y\x81\",\"\"z\"\r\n"); // ends a save could lose
    WalkOutcome outcome = walk(s, random_script(seed, 12000));
    EXPECT_EQ(outcome.failure, "") << "seed " << seed << "\n" << s.screen();
    EXPECT_GT(outcome.keys, 12000) << "seed " << seed;
    int files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(s.root())) {
      if (!entry.is_regular_file()) continue;
      std::string bytes = s.read_file(entry.path().lexically_relative(s.root()));
      ++files;
      for (int format : {1, 2, 3})
        EXPECT_EQ(round_trip_failure(bytes, format), "") << entry.path() << ", seed " << seed;
    }
    EXPECT_GT(files, 0) << "seed " << seed;
  }
}

// The terminal shrinking under a prompt: the program goes on with the line count it knows until
// the worksheet is shown again, and the virtual console drops those writes as the terminal does;
// a write beyond that count stays a fault.
TEST(Soak, ShrinkingUnderAPromptIsNoFaultUntilTheWorksheetIsShown) {
  for (const char *script : {"<Del><Resize:8>E", "<Resize:40>f<Resize:25>E", "J<Resize:8>12<Enter>",
                             "<Esc>E<Resize:8>R<Right><Resize:40>",
                             "<Esc>E<Right><Enter><Right><Resize:8><Resize:25>"}) {
    Scenario s;
    prepare_walk_drives(s);
    EXPECT_EQ(walk(s, script).failure, "") << script << "\n" << s.screen();
  }
  VirtualConsole console(25);
  console.resize(8);
  ScreenCell cell;
  console.write_cells(24, 1, &cell, 1);
  EXPECT_EQ(console.faults(), 0);
  console.write_cells(26, 1, &cell, 1);
  EXPECT_EQ(console.faults(), 1);
  console.line_count();
  console.write_cells(24, 1, &cell, 1);
  EXPECT_EQ(console.faults(), 2);
}
} // namespace
