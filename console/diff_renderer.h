// The terminal's screen drawn by difference: a grid of what the terminal shows is kept, and each
// update sends only the bytes that turn it into the wanted grid, with the cheapest cursor moves,
// attribute changes only where the attribute changes, runs of one character as a repeat, and the
// scrolls of line ranges that the program made. Pure: grids in, bytes out.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The UTF-8 bytes of one glyph, kept in place: a grid of them is a few kilobytes, not a string
// per column. The longest glyph is a ruled piece of two box-drawing characters.
class GlyphText {
public:
  GlyphText() = default;
  GlyphText(std::string_view text) : size_(static_cast<uint8_t>(std::min(text.size(), CAPACITY))) {
    std::copy_n(text.data(), size_, bytes_.data());
  }
  GlyphText(const std::string &text) : GlyphText(std::string_view(text)) {}
  GlyphText(const char *text) : GlyphText(std::string_view(text)) {}
  operator std::string_view() const { return {bytes_.data(), size_}; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char *begin() const { return bytes_.data(); }
  const char *end() const { return bytes_.data() + size_; }
  // The bytes past the glyph are always zero, so that the eight bytes compare as one word: the
  // renderer compares every column of the screen at each update.
  bool operator==(const GlyphText &other) const {
    return std::memcmp(this, &other, sizeof(GlyphText)) == 0;
  }

private:
  static constexpr size_t CAPACITY = 7;
  std::array<char, CAPACITY> bytes_{};
  uint8_t size_ = 0;
};
static_assert(sizeof(GlyphText) == 8, "no padding between the bytes and the size");

// One terminal column as it looks: the UTF-8 text drawn from it (a glyph of one or two columns),
// or nothing for the second column of a two-column glyph.
struct TerminalCell {
  GlyphText text = " ";
  uint8_t columns = 1; // 0 for the second column of a two-column glyph
  bool reverse = false;
  bool operator==(const TerminalCell &) const = default;
};
using TerminalLine = std::vector<TerminalCell>;  // index 0 is column 1
using TerminalFrame = std::vector<TerminalLine>; // index 0 is line 1

// What the terminal understands beyond cursor addressing (ESC [ l ; c H) and the attributes
// (ESC [ 7 m, ESC [ m), all in their ECMA-48 forms, as its terminfo entry says.
struct TerminalCodes {
  bool repeat = false;          // ESC [ n b repeats the character before
  bool column_address = false;  // ESC [ n G
  bool line_address = false;    // ESC [ n d
  bool clear_to_end = false;    // ESC [ K
  bool scroll_region = false;   // ESC [ t ; b r, line feed at its bottom, reverse index at its top
  bool stays_at_margin = false; // after the last column the cursor stays on the line (xenl)
  std::string reverse_index = "\033M";
  std::string clear = "\033[H\033[2J";
  std::string hide_cursor;
  std::string show_cursor;
};

class DiffRenderer {
public:
  explicit DiffRenderer(TerminalCodes codes) : codes_(std::move(codes)) {}
  // The screen is unknown (first draw, new size): the next update clears it and draws it all.
  void forget(int lines, int columns);
  // The screen was just cleared elsewhere: blank, with the cursor and the attribute unknown.
  void cleared(int lines, int columns);
  // The bytes that leave the attribute normal and the cursor shown, before the terminal is handed
  // over; the screen is then unknown.
  std::string release();
  // Lines top..bottom moved by one line (the freed one blank); the next update scrolls the
  // terminal the same way where that costs fewer bytes than drawing the lines again.
  void scroll(bool up, int top, int bottom);
  // The bytes that make the terminal show frame (at most as many lines and columns as the
  // terminal has), the cursor then hidden or shown at line, column.
  std::string update(const TerminalFrame &frame, bool cursor_visible, int line, int column);

private:
  struct Scroll {
    bool up;
    int top, bottom;
  };
  // The terminal as the bytes sent so far leave it; 0 and -1 for what is not known.
  struct State {
    TerminalFrame shown;
    int line = 0, column = 0;
    int reverse = -1;
  };

  void reset(int lines, int columns, bool known);
  std::string draw_with_or_without_scrolls(const TerminalFrame &frame);
  std::string show_cursor_at(int line, int column);
  std::string draw(State &s, const TerminalFrame &frame) const;
  void go_to(State &s, int line, int x, bool reverse, std::string &out) const;
  void erase_tail(State &s, int line, int x, std::string &out) const;
  int write_glyphs(State &s, int line, int x, const TerminalLine &want, std::string &out) const;
  void draw_line(State &s, int line, const TerminalLine &want, int only, std::string &out) const;
  std::string scroll_bytes(State &s) const;
  std::string move(const State &s, int line, int column) const;
  std::string move_from_margin(const State &s, int line, int column) const;
  std::string horizontal(const State &s, int line, int from, int to) const;
  bool overwrite(const State &s, int line, int from, int to, std::string &out, size_t limit) const;
  void set_reverse(State &s, bool reverse, std::string &out) const;
  void advance(State &s, int columns) const;
  int repeat_length(const TerminalLine &have, const TerminalLine &want, int x) const;
  bool clears_tail(const TerminalLine &have, const TerminalLine &want, int x) const;

  TerminalCodes codes_;
  State state_;
  int columns_ = 0;
  bool known_ = false;
  int cursor_shown_ = -1;
  std::vector<Scroll> scrolls_;
};
