// Random walks over the whole program, for the soak test and the whole-program fuzz target: the
// steps a walk is made of, the drives it runs on, and the walk itself with the invariants of the
// state record and the console checked before every key.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tests/support/scenario.h"

struct RandomStep {
  const char *script; // key-script notation
  int weight;
};

// Every key of the key-script notation, the letters of the commands and menu items, digits, Y
// and N, and pieces of formulas, texts and file names typed as one step. The weights favour the
// keys that do something at the worksheet and in the menus.
std::span<const RandomStep> random_steps();

// The step of one fuzzer byte: printable ASCII types itself, CR is 実行, ESC is 取消, every other
// byte one of random_steps().
std::string step_for_byte(uint8_t byte);

// The worksheet every walk starts from, with formulas of every form.
constexpr const char *WALK_SHEET = "SHEET.CSV";

// Drive A: the scenario's root, holding WALK_SHEET, a directory SUB with a worksheet and a
// read-only worksheet; drive B: a directory with one more worksheet; drive C: not ready.
void prepare_walk_drives(Scenario &scenario);

struct WalkOutcome {
  std::string failure; // the broken invariant, console fault or fatal stop; empty when none
  long keys = 0;       // keys delivered
  int runs = 0;        // program starts (a walk that quits starts the program again)
};

// Types the script into the program started on WALK_SHEET, starting it again whenever the walk
// quits it, until the script is used up or something fails.
WalkOutcome walk(Scenario &scenario, std::string_view script);
