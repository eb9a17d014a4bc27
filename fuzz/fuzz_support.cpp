// The shared pieces of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "calc/recalc.h"
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_state.h"
#include "core/sheet.h"

uint8_t ByteReader::take(uint8_t fallback) {
  if (rest_.empty()) return fallback;
  auto b = static_cast<uint8_t>(rest_.front());
  rest_.remove_prefix(1);
  return b;
}

std::string_view ByteReader::take_until(char delimiter) {
  size_t end = rest_.find(delimiter);
  std::string_view part = rest_.substr(0, end);
  rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
  return part;
}

namespace {

// Key numbers (the low five bits of the selector): none most of the time, the keys of the
// translation table, and a few that are not in it. The top two bits pick ｼﾌﾄ and 機能.
constexpr int KEY_NUMBERS[] = {0,  0,  0,  0,  0,  0,  0,   0,   15,  16,  72,  75,  91, 93,
                               94, 95, 96, 97, 98, 99, 100, 101, 102, 105, 113, 114, 1,  200};

} // namespace

RawKey key_from_bytes(uint8_t selector, uint8_t code) {
  constexpr size_t count = sizeof KEY_NUMBERS / sizeof KEY_NUMBERS[0];
  constexpr uint8_t MODIFIERS[] = {0, SHIFT_BIT, FUNCTION_BIT, SHIFT_BIT | FUNCTION_BIT};
  return {KEY_NUMBERS[(selector & 0x1F) % count], MODIFIERS[selector >> 6], code};
}

std::vector<RawKey> keys_from_bytes(ByteReader &input) {
  std::vector<RawKey> keys;
  while (!input.empty()) {
    uint8_t selector = input.take();
    keys.push_back(key_from_bytes(selector, input.take(13)));
  }
  return keys;
}

RawKey TypingKeyboard::read_key() {
  if (++reads_ > max_reads_) fuzz_fail("more than " + std::to_string(max_reads_) + " key reads");
  if (next_ < keys_.size()) return keys_[next_++];
  return {0, 0, 13};
}

void fresh_program_state(VirtualConsole &console, KeyboardDevice &keyboard) {
  reset_run_state();
  screen_init(console);
  keyboard_init(keyboard);
  set_pause_calibration(0);
}

void fuzz_fail(const std::string &reason) {
  std::fprintf(stderr, "FUZZ FAILURE: %s\n", reason.c_str());
  std::abort();
}

void require_no_console_faults(const VirtualConsole &console) {
  if (console.faults() > 0)
    fuzz_fail(std::to_string(console.faults()) + " writes outside the screen:\n" + console.dump());
}
