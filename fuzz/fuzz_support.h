// What the fuzz targets share: reading the fuzzer's bytes, a keyboard that types keys made from
// them and then 実行 for as long as it is asked, a fresh program state on a virtual console, and
// the failure that libFuzzer reports as a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/device.h"
#include "console/virtual_console.h"

// The fuzzer's bytes, taken from the front.
class ByteReader {
public:
  ByteReader(const uint8_t *data, size_t size)
      : rest_(reinterpret_cast<const char *>(data), size) {}
  explicit ByteReader(std::string_view bytes) : rest_(bytes) {}
  bool empty() const { return rest_.empty(); }
  // The next byte, or fallback when none is left.
  uint8_t take(uint8_t fallback = 0);
  // The bytes up to the next delimiter (which is dropped), or all that is left.
  std::string_view take_until(char delimiter);

private:
  std::string_view rest_;
};

// A key from two bytes: the first picks the key number (mostly none, or one of the translated
// keys) and the modifier bits, the second is the character code.
RawKey key_from_bytes(uint8_t selector, uint8_t code);
// The rest of the input as keys, two bytes a key.
std::vector<RawKey> keys_from_bytes(ByteReader &input);

// Delivers its keys, then 実行 on every further read. A run that asks for more than
// max_reads keys is a hang: it fails.
class TypingKeyboard : public KeyboardDevice {
public:
  explicit TypingKeyboard(std::vector<RawKey> keys, long max_reads = 100000)
      : keys_(std::move(keys)), max_reads_(max_reads) {}
  RawKey read_key() override;
  void discard() override {}
  bool typed_all() const { return next_ >= keys_.size(); }

private:
  std::vector<RawKey> keys_;
  size_t next_ = 0;
  long reads_ = 0;
  long max_reads_;
};

// Every global of the program at its start-up value, the screen and keyboard layers on the given
// devices, no pauses.
void fresh_program_state(VirtualConsole &console, KeyboardDevice &keyboard);

// Prints the reason and aborts: libFuzzer keeps the input as a crash.
[[noreturn]] void fuzz_fail(const std::string &reason);
// Fails when the console counted a write outside the screen.
void require_no_console_faults(const VirtualConsole &console);
