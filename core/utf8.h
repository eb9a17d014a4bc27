// UTF-8 forms of Unicode characters, shared by the CP932 conversion, the CSV import (which tells
// UTF-8 from Shift-JIS by it) and the build tool that generates the CP932 tables.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

inline std::string encode_utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
    return s;
  }
  if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  s += static_cast<char>(0x80 | (c & 0x3F));
  return s;
}

// The length of the UTF-8 sequence that a byte begins (1 for a byte that begins none).
inline size_t utf8_length(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

inline bool is_utf8_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// One UTF-8 character as iconv reads it; false for a stray or missing continuation byte, an
// overlong form, a surrogate or a code beyond U+10FFFF.
inline bool decode_utf8(std::string_view unit, char32_t &c) {
  constexpr char32_t LEAD_MASK[] = {0x7F, 0x1F, 0x0F, 0x07};
  constexpr char32_t SMALLEST[] = {0, 0x80, 0x800, 0x10000};
  auto lead = static_cast<unsigned char>(unit[0]);
  size_t n = utf8_length(lead);
  if (unit.size() != n || is_utf8_continuation(lead) || lead >= 0xF8) return false;
  c = lead & LEAD_MASK[n - 1];
  for (size_t i = 1; i < n; ++i) {
    auto b = static_cast<unsigned char>(unit[i]);
    if (!is_utf8_continuation(b)) return false;
    c = (c << 6) | (b & 0x3F);
  }
  return c >= SMALLEST[n - 1] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// Whether the whole text is valid UTF-8.
inline bool is_valid_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t n = std::min(utf8_length(static_cast<unsigned char>(text[i])), text.size() - i);
    char32_t c = 0;
    if (!decode_utf8(text.substr(i, n), c)) return false;
    i += n;
  }
  return true;
}
