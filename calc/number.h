// The one conversion between texts and signed 32-bit values. Input digits and the leading minus
// may be half- or full-width; output is always half-width. Arithmetic wraps modulo 2^32.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct ParsedNumber {
  int32_t value;
  bool valid;
};

ParsedNumber parse_number(std::string_view text);
// At most 11 characters: "0", "-2147483648", "42".
std::string format_number(int32_t value);
// Right-justified in exactly n characters: blanks in front, or the last n characters.
std::string format_number_right(int32_t value, int n);
