// Shift-JIS text, walked by characters, and the system's own texts as Shift-JIS bytes.
//
// Every text inside the program is a byte string of Shift-JIS. A byte 81h-9Fh or E0h-FFh followed
// by a further byte forms one double-byte character; every other byte, and such a byte at the very
// end of a text, is a single-byte character. Source files stay UTF-8: "無効!!"_sj yields the
// Shift-JIS (CP932) bytes of the text, converted once per literal.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace sjis {

constexpr bool is_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }

// Byte length of the character that starts at pos (1 or 2).
constexpr size_t char_length(std::string_view text, size_t pos) {
  return is_lead_byte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// Number of characters in the text.
size_t char_count(std::string_view text);

// Byte offset of the n-th character (0-based); text.size() when there are fewer characters.
size_t char_offset(std::string_view text, size_t n);

// Byte offset where the last character begins (0 for an empty text).
size_t last_char_offset(std::string_view text);
// Blanks and control bytes, the commas, and the full-width space, ideographic comma and
// full-width comma: what separates words in a width line and in a file's preview.
bool is_word_delimiter(unsigned code);

// The length of the longest beginning of whole characters that fits in width bytes.
size_t fitting_length(std::string_view text, size_t width);

// 1-based character position of the first occurrence of needle that begins at a character
// boundary, or 0. An empty needle is never found.
size_t find(std::string_view text, std::string_view needle);

// Byte offset of the first occurrence at a character boundary, or npos.
size_t find_bytes(std::string_view text, std::string_view needle);

// The text with single-byte "a"-"z" raised; second bytes of double-byte characters are untouched.
std::string to_upper(std::string_view text);

// The code of one character: a byte, or lead * 256 + trail.
unsigned char_code(std::string_view text, size_t pos);

// The bytes of a character code (one byte below 256, two otherwise).
std::string code_bytes(unsigned code);

// UTF-8 to CP932. Characters with no CP932 form are dropped.
std::string from_utf8(std::string_view utf8);

template <size_t N> struct Utf8Literal {
  char text[N];
  constexpr Utf8Literal(const char (&s)[N]) { std::copy_n(s, N, text); }
};

} // namespace sjis

// "テキスト"_sj: the Shift-JIS bytes of a UTF-8 literal, converted once.
template <sjis::Utf8Literal S> const std::string &operator""_sj() {
  static const std::string bytes = sjis::from_utf8(std::string_view(S.text, sizeof(S.text) - 1));
  return bytes;
}
