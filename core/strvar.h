// StrVar: a byte text of fixed capacity, the type in which every text of the system is kept.
//
// Storing or appending a text that does not fit leaves the StrVar unchanged, silently; callers
// that must not lose data cut their texts first. Character operations step over a Shift-JIS
// double-byte character as one character and never split it.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "core/sjis.h"

template <size_t Capacity> class StrVar {
public:
  static constexpr size_t capacity = Capacity;

  StrVar() = default;

  std::string_view view() const { return {bytes_.data(), length_}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }

  // Both return false, leaving the text as it was, when the result would not fit.
  bool set(std::string_view text) {
    if (text.size() > Capacity) return false;
    // The text may be a view of these very bytes (drop_first).
    if (!text.empty()) std::memmove(bytes_.data(), text.data(), text.size());
    length_ = text.size();
    return true;
  }
  bool append(std::string_view text) {
    if (length_ + text.size() > Capacity) return false;
    text.copy(bytes_.data() + length_, text.size());
    length_ += text.size();
    return true;
  }
  void clear() { length_ = 0; }

  size_t char_count() const { return sjis::char_count(view()); }
  std::string_view first_char() const { return take_first(1); }
  std::string_view last_char() const { return view().substr(sjis::last_char_offset(view())); }
  std::string_view take_first(size_t n) const {
    return view().substr(0, sjis::char_offset(view(), n));
  }
  void drop_first(size_t n) { set(view().substr(sjis::char_offset(view(), n))); }
  void drop_last(size_t n) {
    for (; n > 0 && length_ > 0; --n) length_ = sjis::last_char_offset(view());
  }
  // 1-based character position of the first occurrence, or 0.
  size_t find(std::string_view needle) const { return sjis::find(view(), needle); }

  bool operator==(std::string_view other) const { return view() == other; }

private:
  std::array<char, Capacity> bytes_{};
  size_t length_ = 0;
};
