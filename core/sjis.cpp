// Character walking over Shift-JIS texts and the UTF-8 to CP932 conversion of literals.
#include "core/sjis.h"

#include "core/cp932.h"

namespace sjis {

// Stepping by char_length keeps the walk on character boundaries, provided the text begins on one.
// A lead byte at the very end counts as one character, so the index never passes the end.
size_t char_count(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); i += char_length(text, i)) ++n;
  return n;
}

size_t char_offset(std::string_view text, size_t n) {
  size_t i = 0;
  for (; i < text.size() && n > 0; --n) i += char_length(text, i);
  return std::min(i, text.size());
}

size_t last_char_offset(std::string_view text) {
  size_t last = 0;
  for (size_t i = 0; i < text.size(); i += char_length(text, i)) last = i;
  return last;
}

bool is_word_delimiter(unsigned code) {
  return code <= 0x20 || code == ',' || code == 0xA4 || code == 0x8140 || code == 0x8141 ||
         code == 0x8143;
}

// A double-byte character that would straddle the limit is left out whole: two of them in width 3
// give 2.
size_t fitting_length(std::string_view text, size_t width) {
  size_t end = 0;
  while (end < text.size() && end + char_length(text, end) <= width) end += char_length(text, end);
  return end;
}

// Only character starts are compared, so a backslash (5Ch) is not found inside 95h 5Ch, where it
// is the second byte.
size_t find_bytes(std::string_view text, std::string_view needle) {
  if (needle.empty()) return std::string_view::npos;
  for (size_t i = 0; i < text.size(); i += char_length(text, i))
    if (text[i] == needle[0] && text.substr(i, needle.size()) == needle) return i;
  return std::string_view::npos;
}

// Turns the byte offset into a character position: a match after one double-byte and one
// single-byte character has offset 3 and gives 3, while one at offset 0 gives 1.
size_t find(std::string_view text, std::string_view needle) {
  size_t at = find_bytes(text, needle);
  return at == std::string_view::npos ? 0 : char_count(text.substr(0, at)) + 1;
}

std::string to_upper(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); i += char_length(out, i))
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
  return out;
}

// The unsigned casts keep bytes from 80h up from turning negative where char is signed; 81h 40h
// gives 0x8140, which code_bytes splits again.
unsigned char_code(std::string_view text, size_t pos) {
  auto b = static_cast<unsigned char>(text[pos]);
  if (char_length(text, pos) == 1) return b;
  return b * 256u + static_cast<unsigned char>(text[pos + 1]);
}

std::string code_bytes(unsigned code) {
  if (code < 256) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string from_utf8(std::string_view utf8) { return cp932::from_utf8(utf8); }

} // namespace sjis
