// A keyboard that types a script, for tests, benchmarks and fuzzing.
//
// The key-script notation: plain text types its characters (UTF-8 in the script, delivered as
// CP932 bytes one after the other, as the terminal delivers typed Japanese); named keys stand in
// angle brackets: <Enter> <Esc> <F10> <C-c> <BS> <Tab> <Ins> <Del> <Up> <Down> <Left> <Right>
// <PgUp> <PgDn> <F1> <End> <lt> (a "<"), with S- for ｼﾌﾄ or A- for 機能 in front of an arrow or
// Del (<S-Down>, <A-Up>, <A-Del>), <A-d> and <A-i> for 機能 + D and I, and <Resize:N> for the
// terminal becoming N lines high. Each key arrives when the program asks for one, so discarding
// waiting keys drops none of the script.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/device.h"

struct ScriptKey {
  RawKey raw;
  int resize_lines = 0; // for <Resize:N>
};

// Parses a script; throws std::invalid_argument on an unknown <name>.
std::vector<ScriptKey> parse_key_script(std::string_view script);
// The script notation of keys (the inverse of parse_key_script for what it produces).
std::string format_key_script(const std::vector<ScriptKey> &keys);

// Thrown when the program asks for a key after the script has ended.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class ScriptedKeyboard : public KeyboardDevice {
public:
  ScriptedKeyboard() = default;
  explicit ScriptedKeyboard(std::string_view script) { type(script); }

  void type(std::string_view script);
  void type_keys(const std::vector<ScriptKey> &keys);
  RawKey read_key() override;
  // A scripted key is there at once; after the script's end the wait passes without one.
  bool key_within(int) override { return !keys_.empty(); }
  void discard() override { ++discards_; }

  size_t remaining() const { return keys_.size(); }
  int discards() const { return discards_; }
  // Called for <Resize:N> before the resize key is delivered (the console changes its size).
  void (*on_resize)(int lines, void *context) = nullptr;
  void *resize_context = nullptr;
  // Called before each key is asked for, even when the script has ended: the soak test and the
  // fuzz targets check the state record there (and may type more keys or throw to end the run).
  void (*before_key)(void *context) = nullptr;
  void *before_key_context = nullptr;

private:
  std::deque<ScriptKey> keys_;
  int discards_ = 0;
};
