// The timing keyboard behind the key benchmarks.
#include "bench/timed_keys.h"
#include "dos/dos_entries.h"

#include <chrono>

#include "app/program.h"
#include "console/scripted_keyboard.h"

namespace {

using Clock = std::chrono::steady_clock;

// Thrown by read_key to leave run_program once the benchmark has its iterations; time_keys catches
// it as the normal end.
struct BenchmarkDone {};

class TimingKeyboard : public KeyboardDevice {
public:
  TimingKeyboard(benchmark::State &state, const KeyPlan &plan)
      : state_(state), plan_(plan), measured_(parse_key_script(plan.measured).at(0).raw) {
    queue(plan.prelude);
  }

  RawKey read_key() override {
    // The program's next request marks the end of the measured key, so the clock is read before
    // any setup work starts.
    if (timing_) end_iteration();
    for (;;) {
      if (next_ < waiting_.size()) return waiting_[next_++].raw;
      // Reached when the queued keys have run out. A setup still due is queued and the loop goes
      // round again; otherwise the measured key is next. An empty setup script therefore leads
      // straight to the measured key.
      if (!set_up_) break;
      set_up_ = false;
      if (plan_.before_setup) plan_.before_setup();
      // The setups take turns: with two of them, iterations 0, 1, 2 type setups 0, 1, 0. The list
      // needs at least one entry, if only an empty script, because its size is the divisor.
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

} // namespace

void time_keys(benchmark::State &state, Scenario &scenario, std::string_view command_line,
               const KeyPlan &plan) {
  TimingKeyboard keyboard(state, plan);
  forget_directory_views(); // the program starts as a process of its own
  try {
    run_program(command_line, scenario.console, keyboard, scenario.host);
  } catch (const BenchmarkDone &) { return; }
  state.SkipWithError("the program ended before the benchmark");
}
