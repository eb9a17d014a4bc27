// The invariants of the state record that hold whenever the program waits for a key at the
// worksheet or in a menu, and a watch that checks them, with the console's faults, before every
// key a scenario's keyboard delivers. The soak test and the whole-program fuzz target use it.
#pragma once

#include <string>

#include "tests/support/scenario.h"

// The first invariant of the state record that does not hold, as a text for a failure message;
// empty when they all hold. The cell and window are not checked during a clean-up
// recalculation, whose prompt waits with the current cell moved to the invalid formula, nor the
// cursor's left edge during the column width setting (told by its header selection).
std::string state_invariant_violation(const VirtualConsole &console);

// Installs itself as the scenario keyboard's before_key hook. The first broken invariant or
// console fault is recorded with the number of keys delivered before it, and ends the run (the
// scenario's run returns -1, as when the script runs out).
class InvariantWatch {
public:
  explicit InvariantWatch(Scenario &scenario);
  ~InvariantWatch();

  const std::string &violation() const { return violation_; }
  long keys_checked() const { return keys_checked_; }

private:
  static void check(void *self);
  Scenario &scenario_;
  std::string violation_;
  long keys_checked_ = 0;
};
