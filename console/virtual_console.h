// A console in memory for tests, benchmarks and fuzzing: it keeps the 80 x L cells with their
// codes and flags, the cursor, the fill attribute and the key legend, and prints a line as UTF-8
// with its attributes beside it. A write outside the screen is counted as a fault, except one
// within the line count that the program last read: after the terminal shrinks, the program goes
// on with that count until it reads the new one, and such writes are dropped, as the terminal
// drops them.
#pragma once

#include <string>
#include <vector>

#include "console/device.h"

class VirtualConsole : public ConsoleDevice {
public:
  explicit VirtualConsole(int lines = 25);

  void write_cells(int line, int position, const ScreenCell *cells, int count) override;
  uint16_t fill_attribute() override { return fill_; }
  void set_fill_attribute(uint16_t flags) override { fill_ = flags; }
  void clear_rect(int top, int left, int bottom, int right) override;
  void scroll(bool up, int top, int bottom) override;
  void set_cursor_visible(bool visible) override { cursor_visible_ = visible; }
  void place_cursor(int line, int position) override;
  int line_count() override {
    known_lines_ = lines_;
    return lines_;
  }
  int lines() const { return lines_; }
  void set_key_legend(std::string_view text) override { key_legend_ = std::string(text); }
  void suspend() override { ++suspensions_; }
  void repaint() override { ++repaints_; }
  void stop() override { ++stops_; }

  // A new line count, as after a resize of the terminal; the cells are kept where they fit, and
  // the message line (L-1) moves to the new L-1 with the text cursor on it.
  void resize(int lines);

  const ScreenCell &cell(int line, int position) const;
  // The line as UTF-8 (grid glyphs as the terminal draws them), trailing blanks kept.
  std::string text(int line) const;
  // The line's highlight as one character a cell: '#' highlighted, '.' normal.
  std::string attributes(int line) const;
  // The line's Shift-JIS bytes as written (a double-byte character once).
  std::string bytes(int line) const;
  // The whole screen, one "text|attributes" row a line, for failure messages.
  std::string dump() const;

  const std::string &key_legend() const { return key_legend_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_line() const { return cursor_line_; }
  int cursor_position() const { return cursor_position_; }
  int faults() const { return faults_; }
  int suspensions() const { return suspensions_; }
  int repaints() const { return repaints_; }
  int stops() const { return stops_; }

  // Everything written since the last reset: cells written, scrolls, clears.
  struct Counters {
    long cells_written = 0;
    long scrolls = 0;
    long clears = 0;
  };
  const Counters &counters() const { return counters_; }
  void reset_counters() {
    counters_ = {};
    written_per_line_.assign(written_per_line_.size(), 0);
  }
  // The lines that received cells since the last reset_counters (1-based; index 0 unused).
  std::vector<int> written_cells_per_line() const { return written_per_line_; }

private:
  std::vector<ScreenCell> &row(int line);
  ScreenCell &at(int line, int position);
  bool inside(int line, int position) const;
  // Outside the screen but within the line count the program last read.
  bool dropped(int line, int position) const;
  int lines_;
  int known_lines_;
  std::vector<std::vector<ScreenCell>> cells_;
  uint16_t fill_ = 0;
  bool cursor_visible_ = true;
  int cursor_line_ = 1;
  int cursor_position_ = 1;
  std::string key_legend_;
  int faults_ = 0;
  int suspensions_ = 0;
  int repaints_ = 0;
  int stops_ = 0;
  Counters counters_;
  std::vector<int> written_per_line_;
};
