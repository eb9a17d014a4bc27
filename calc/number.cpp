// parse_number, format_number and format_number_right.
#include "calc/number.h"

#include "core/sjis.h"

namespace {

// Parsing takes one optional minus and then digits of either width, and a single other character
// makes the whole text invalid with value 0. Both directions work in uint32_t, where overflow
// wraps instead of being undefined. The string-returning formatters build on write_number.
constexpr unsigned char FULL_WIDTH_LEAD = 0x82; // ０-９ are 824Fh-8258h
constexpr unsigned char FULL_WIDTH_ZERO = 0x4F;

// The digit at pos (0-9) and its byte length, or -1 for any other character.
int digit_at(std::string_view text, size_t pos, size_t &length) {
  length = sjis::char_length(text, pos);
  auto b = static_cast<unsigned char>(text[pos]);
  if (length == 1) return (b >= '0' && b <= '9') ? b - '0' : -1;
  auto trail = static_cast<unsigned char>(text[pos + 1]);
  if (b == FULL_WIDTH_LEAD && trail >= FULL_WIDTH_ZERO && trail <= FULL_WIDTH_ZERO + 9)
    return trail - FULL_WIDTH_ZERO;
  return -1;
}

// Byte length of a leading "-" or "－" (817Ch), or 0.
size_t minus_length(std::string_view text) {
  if (!text.empty() && text[0] == '-') return 1;
  if (text.substr(0, 2) == "\x81\x7C") return 2;
  return 0;
}

} // namespace

ParsedNumber parse_number(std::string_view text) {
  size_t minus = minus_length(text);
  bool negative = minus > 0;
  text.remove_prefix(minus);
  // A lone minus ends here too, so "-" is as invalid as an empty text.
  if (text.empty()) return {0, false};
  uint32_t value = 0;
  for (size_t i = 0; i < text.size();) {
    size_t length = 0;
    int d = digit_at(text, i, length);
    if (d < 0) return {0, false};
    // Overflow leaves the result valid: "4294967297" gives 1.
    value = value * 10u + static_cast<uint32_t>(d);
    i += length;
  }
  if (negative) value = 0u - value;
  return {static_cast<int32_t>(value), true};
}

size_t write_number(int32_t value, char *out) {
  // Negated as unsigned, because the magnitude of -2147483648 does not fit int32_t.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char digits[10];
  size_t n = 0;
  // Digits come out lowest first and are reversed below; testing at the end lets 0 still produce
  // "0".
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  size_t length = 0;
  if (value < 0) out[length++] = '-';
  while (n > 0) out[length++] = digits[--n];
  return length;
}

std::string format_number(int32_t value) {
  char text[MAX_NUMBER_TEXT];
  return std::string(text, write_number(value, text));
}

std::string format_number_right(int32_t value, int n) {
  if (n <= 0) return {};
  std::string t = format_number(value);
  int c = static_cast<int>(t.size());
  // The front is cut, sign included: -123 in 2 characters gives "23".
  if (c > n) return t.substr(static_cast<size_t>(c - n));
  return std::string(static_cast<size_t>(n - c), ' ') + t;
}
