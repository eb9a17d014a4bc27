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

constexpr size_t MAX_NUMBER_TEXT = 11; // "-2147483648"

ParsedNumber parse_number(std::string_view text);
// At most 11 characters: "0", "-2147483648", "42".
std::string format_number(int32_t value);
// The same text written to out (room for MAX_NUMBER_TEXT bytes); returns its length.
size_t write_number(int32_t value, char *out);
// Right-justified in exactly n characters: blanks in front, or the last n characters (none for
// n <= 0).
std::string format_number_right(int32_t value, int n);
