// The list of the objects that each run starts afresh. It is built while the program is loaded
// (each ResetEachRun adds its object), so a function-local list, made on its first use.
#include "core/run_state.h"

#include <vector>

namespace {

struct RunObject {
  void *object;
  void (*reset)(void *object);
};

std::vector<RunObject> &run_objects() {
  static std::vector<RunObject> objects;
  return objects;
}

} // namespace

ResetEachRun::ResetEachRun(void *object, void (*reset)(void *object)) {
  run_objects().push_back({object, reset});
}

void reset_run_state() {
  for (const RunObject &o : run_objects()) o.reset(o.object);
}
