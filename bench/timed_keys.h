// The headless program driven by a key plan, one measured key timed per benchmark iteration: the
// time from the moment the program gets the key until it asks for the next one.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scenario.h"

// The keys of one benchmark: the prelude once, then for each iteration the next of the setups
// (untimed, after before_setup when there is one) and the measured key (timed).
struct KeyPlan {
  std::string prelude;
  std::vector<std::string> setups;
  std::string measured;
  std::function<void()> before_setup = {};
};

// The program started on the scenario's host with the command line, then the plan's keys until
// the benchmark has its iterations.
void time_keys(benchmark::State &state, Scenario &scenario, std::string_view command_line,
               const KeyPlan &plan);
