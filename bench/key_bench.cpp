// Time per key on the headless program: the real start-up, main loop and commands on the virtual
// console, on the heaviest sheet (every cell an @SUM over 150 cells) and on a typical one (150
// rows of numbers with their @SUM). The keys that lead to a state are typed untimed; only the
// measured key is timed, from the moment the program gets it until it asks for the next one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/program.h"
#include "bench/sheets.h"
#include "console/scripted_keyboard.h"
#include "tests/support/scenario.h"

namespace {

using Clock = std::chrono::steady_clock;

struct BenchmarkDone {};

// The keys of one benchmark: the prelude once, then for each iteration the next of the setups
// (untimed) and the measured key (timed).
struct KeyPlan {
  std::string prelude;
  std::vector<std::string> setups;
  std::string measured;
};

class TimingKeyboard : public KeyboardDevice {
public:
  TimingKeyboard(benchmark::State &state, const KeyPlan &plan)
      : state_(state), plan_(plan), measured_(parse_key_script(plan.measured).at(0).raw) {
    queue(plan.prelude);
  }

  RawKey read_key() override {
    if (timing_) end_iteration();
    for (;;) {
      if (next_ < waiting_.size()) return waiting_[next_++].raw;
      if (!set_up_) break;
      set_up_ = false;
      queue(plan_.setups[iteration_++ % plan_.setups.size()]);
    }
    if (!state_.KeepRunning()) throw BenchmarkDone{};
    timing_ = true;
    started_ = Clock::now();
    return measured_;
  }
  void discard() override {}

private:
  void queue(const std::string &script) {
    waiting_ = parse_key_script(script);
    next_ = 0;
  }
  void end_iteration() {
    state_.SetIterationTime(std::chrono::duration<double>(Clock::now() - started_).count());
    timing_ = false;
    set_up_ = true;
  }

  benchmark::State &state_;
  const KeyPlan &plan_;
  RawKey measured_;
  std::vector<ScriptKey> waiting_;
  size_t next_ = 0;
  size_t iteration_ = 0;
  bool timing_ = false;
  bool set_up_ = true; // the next setup is typed before the next measured key
  Clock::time_point started_;
};

// The program started on the sheet, then the plan's keys.
void run_keys(benchmark::State &state, const std::string &sheet, const KeyPlan &plan) {
  Scenario scenario;
  scenario.write_file("SHEET.TXT", sheet);
  TimingKeyboard keyboard(state, plan);
  try {
    run_program("SHEET.TXT", scenario.console, keyboard, scenario.host);
  } catch (const BenchmarkDone &) { return; }
  state.SkipWithError("the program ended before the benchmark");
}

std::string repeated(const std::string &key, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += key;
  return out;
}

// Row 22 on the window's last line, so that the next step down scrolls.
const std::string TO_WINDOW_BOTTOM = repeated("<Down>", 21);
// The cell's text emptied in the line editor, then the new text.
std::string entry_of(const std::string &text) { return "<Enter>" + repeated("<BS>", 40) + text; }
const std::string REPORT_PROMPT = "<Esc>FTNOUT.TXT<Enter>";

const KeyPlan CURSOR_RIGHT = {"", {"<Left>"}, "<Right>"};
const KeyPlan CURSOR_DOWN = {"", {"<Up>"}, "<Down>"};
const KeyPlan CURSOR_PAST_EDGE = {TO_WINDOW_BOTTOM, {"A" + TO_WINDOW_BOTTOM}, "<Down>"};
const KeyPlan PAGE_DOWN = {"", {"A"}, "<PgDn>"};
const KeyPlan LOAD = {"", {"<Esc>FR"}, "<Enter>"};
const KeyPlan SAVE = {"", {"<Esc>FS<Enter>"}, "Y"};
const KeyPlan REPORT = {REPORT_PROMPT, {REPORT_PROMPT}, "Y"};
// A1 changes every time, so that every entry recalculates the sheet.
const KeyPlan NUMBER_ENTRY = {"", {entry_of("11"), entry_of("12")}, "<Enter>"};
const KeyPlan FORMULA_ENTRY = {
    "", {entry_of("@SUM(G1..G150)"), entry_of("@SUM(G1..G149)")}, "<Enter>"};

void register_key(const char *name, const KeyPlan &plan, const KeyPlan &heaviest_plan) {
  auto add = [](const std::string &full, std::string (*sheet)(), const KeyPlan &p) {
    benchmark::RegisterBenchmark(
        full.c_str(), [sheet, &p](benchmark::State &state) { run_keys(state, sheet(), p); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  };
  add(std::string(name) + "/typical", typical_sheet_file, plan);
  add(std::string(name) + "/heaviest", heaviest_sheet_file, heaviest_plan);
}

const bool registered = [] {
  register_key("cursor_right", CURSOR_RIGHT, CURSOR_RIGHT);
  register_key("cursor_down", CURSOR_DOWN, CURSOR_DOWN);
  register_key("cursor_past_edge", CURSOR_PAST_EDGE, CURSOR_PAST_EDGE);
  register_key("page_down", PAGE_DOWN, PAGE_DOWN);
  register_key("cell_entry", NUMBER_ENTRY, FORMULA_ENTRY);
  register_key("load", LOAD, LOAD);
  register_key("save", SAVE, SAVE);
  register_key("text_report", REPORT, REPORT);
  return true;
}();

} // namespace
