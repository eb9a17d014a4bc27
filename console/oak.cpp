// The OAK input method's mode reset. No input method can be driven from a terminal program, so
// the mode byte lives in memory; the reset's rules still apply to it.
#include "console/keys.h"
#include "core/run_state.h"

uint8_t oak_mode = 0;
const ResetEachRun oak_mode_each_run(oak_mode);
int oak_service_calls = 0;
const ResetEachRun oak_service_calls_each_run(oak_service_calls);

void reset_oak_mode() {
  ++oak_service_calls;
  uint8_t m = oak_mode & 0x7F;
  if ((m & 0x07) != 4) m = static_cast<uint8_t>((m & 0xF8) + 3);
  oak_mode = m;
}
