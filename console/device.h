// The three device interfaces under the screen, keyboard and file layers, shaped like the target
// machine's services. The program talks only to these; at start-up it is handed either the real
// terminal and host or the test devices, and nothing above this boundary knows which.
#pragma once

#include <cstdint>
#include <string_view>

// One screen cell: a character code and its attribute flags, as the screen layer fills them.
// A single-byte character is one cell; a double-byte character is two cells holding the same
// code (lead * 256 + trail), the left with the flags plus 1, the right with the flags plus 3.
// The screen's size: 80 positions wide; at least 8 lines, at most 153 (so that the window never
// holds more than 150 rows).
constexpr int SCREEN_WIDTH = 80;
constexpr int MIN_SCREEN_LINES = 8;
constexpr int MAX_SCREEN_LINES = 153;

struct ScreenCell {
  uint16_t code = ' ';
  uint16_t flags = 0;
};

constexpr uint16_t ATTR_NORMAL = 0x0000;
constexpr uint16_t ATTR_HIGHLIGHT = 0x0800;
constexpr uint16_t CELL_LEFT_HALF = 1;
constexpr uint16_t CELL_RIGHT_HALF = 3;
constexpr uint16_t CELL_HALF_MASK = 3;

class ConsoleDevice {
public:
  virtual ~ConsoleDevice() = default;
  // Writes cells on one line from the first position (1-based); never past position 80.
  virtual void write_cells(int line, int position, const ScreenCell *cells, int count) = 0;
  virtual uint16_t fill_attribute() = 0;
  virtual void set_fill_attribute(uint16_t flags) = 0;
  // Blanks the rectangle in the fill attribute.
  virtual void clear_rect(int top, int left, int bottom, int right) = 0;
  // Moves lines top..bottom (all 80 positions) by one line: up (the bottom line becomes free)
  // or down (the top line becomes free). Freed lines are blank in the fill attribute.
  virtual void scroll(bool up, int top, int bottom) = 0;
  virtual void set_cursor_visible(bool visible) = 0;
  virtual void place_cursor(int line, int position) = 0;
  virtual int line_count() = 0;
  // The key legend line (60 positions), kept apart from the 80 x (L-1) text area.
  virtual void set_key_legend(std::string_view text) = 0;
  // Makes everything written so far visible; called whenever the program waits for a key.
  virtual void flush() {}
  // The terminal is handed to another program and taken back afterwards.
  virtual void suspend() {}
  virtual void resume() {}
  // The whole screen sent again, as the program last wrote it (what the terminal shows was
  // spoiled by something else).
  virtual void repaint() {}
  // The user stops the program (job control): the terminal is given back while it is stopped,
  // and the whole screen sent again when it continues.
  virtual void stop() {}
};

// Modifier bits of a key (RawKey::modifiers, AppState::shift_state).
constexpr uint8_t SHIFT_BIT = 0x04;    // ｼﾌﾄ
constexpr uint8_t FUNCTION_BIT = 0x10; // 機能

// A key as the keyboard service reports it: key number, modifier bits and character code.
struct RawKey {
  int number = 0;
  uint8_t modifiers = 0;
  uint8_t code = 0;
};

// Key numbers that the keyboard devices deliver (the translation table turns several of them
// into codes; see console/keys.cpp).
namespace key_number {
constexpr int NONE = 0;
constexpr int BACKSPACE = 15;
constexpr int TAB = 16;
constexpr int INSERT = 72;
constexpr int DELETE = 75;
constexpr int F1 = 93;
constexpr int PAGE_UP = 94;
constexpr int PAGE_DOWN = 95;
constexpr int END = 102;
constexpr int F10 = 114;
// Not a key: the terminal's size changed.
constexpr int RESIZE = 1000;
} // namespace key_number

class KeyboardDevice {
public:
  virtual ~KeyboardDevice() = default;
  // Waits for the next key.
  virtual RawKey read_key() = 0;
  // Waits at most that long for a key and tells whether one is waiting (it is left for
  // read_key). A size change counts as a key. A keyboard that cannot wait so lets the time pass
  // without one.
  virtual bool key_within(int /*milliseconds*/) { return false; }
  // Discards every key already waiting.
  virtual void discard() = 0;
};
