// The state of one run of the program. Each piece of it that lives outside the functions is
// declared as a plain object with one ResetEachRun beside its definition; every new run
// (reset_run_state, at start-up) gives each such object its type's start value (T{}: the
// defaults its members state), so that one process can run the program many times (the tests,
// the command line's report before an interactive run) and no run starts with what an earlier
// one left behind. A file with several such variables keeps them in one struct.
#pragma once

#include <memory>

class ResetEachRun {
public:
  template <typename T>
  explicit ResetEachRun(T &object)
      : ResetEachRun(&object, [](void *o) {
          // Made again in place: a temporary of the sheet's size would cost its size in stack.
          std::destroy_at(static_cast<T *>(o));
          std::construct_at(static_cast<T *>(o));
        }) {}

private:
  ResetEachRun(void *object, void (*reset)(void *object));
};

// Every object declared with ResetEachRun back to its start value.
void reset_run_state();
