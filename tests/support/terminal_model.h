// An xterm-like terminal for the renderer's bytes: what each column shows, in which attribute, and
// where the cursor stands. Its width of a character is the C library's (wcwidth), or, set to draw
// ambiguous-width characters wide, two columns for every East Asian ambiguous character of
// Unicode's own table, kept here apart from the program's code.
#pragma once

#include <string>
#include <vector>

#include "console/diff_renderer.h"

// What the renderer may use on this terminal: all the codes an xterm understands.
TerminalCodes xterm_codes();

// Whether Unicode gives c the East Asian width "ambiguous" (A).
bool is_east_asian_ambiguous(char32_t c);

class TerminalModel {
public:
  TerminalModel(int lines, int columns, bool wide_ambiguous = false);

  void feed(const std::string &bytes);
  // The columns a character takes on this terminal.
  int width(char32_t c) const;
  // A frame's look in the terms of look(): a character a column with its attribute (R or N)
  // before it, the attribute alone right of a two-column character, each glyph's characters at
  // this terminal's widths.
  std::vector<std::vector<std::string>> look_of(const TerminalFrame &frame) const;
  std::vector<std::vector<std::string>> look() const;
  // The characters of one line (1-based), a column of a two-column one left out.
  std::string text(int line) const;
  int cursor_line() const { return line_ + 1; }
  int cursor_column() const { return column_ + 1; }
  // Control sequences it did not know (a renderer sends none).
  int unknown_controls() const { return unknown_controls_; }

private:
  struct Cell {
    std::string text = " ";
    bool reverse = false;
  };

  size_t step(const std::string &b, size_t i);
  size_t control(const std::string &b, size_t i);
  Cell &at(int line, int column);
  void put(const std::string &text);
  void line_feed();
  void reverse_index();

  int columns_;
  bool wide_ambiguous_;
  std::vector<std::vector<Cell>> cells_;
  int line_ = 0, column_ = 0, top_ = 1, bottom_;
  bool reverse_ = false, pending_ = false;
  int unknown_controls_ = 0;
  std::string last_ = " ";
};
