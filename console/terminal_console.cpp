// The terminal as the console: cells kept as the program wrote them and drawn through ncurses,
// the highlight as reverse video, double-byte characters as the Unicode character of their code
// (cp932::glyph), the key legend on line L. Only flush() refreshes, so ncurses sends one update
// of what changed each time the program waits for a key.
#include <algorithm>
#define NCURSES_NOMACROS
#include <curses.h>

#include "console/terminal_device.h"
#include "core/cp932.h"
#include "core/sjis.h"

namespace {

constexpr int WIDTH = 80;
constexpr int LEGEND_WIDTH = 60;
constexpr int MAX_LINES = 153; // the window never holds more than 150 rows
constexpr int MIN_LINES = 8;

std::vector<ScreenCell> blank_line(uint16_t flags) {
  return std::vector<ScreenCell>(WIDTH + 2, ScreenCell{' ', flags});
}

uint16_t half_of(const ScreenCell &c) { return c.flags & CELL_HALF_MASK; }

attr_t attribute_of(const ScreenCell &c) {
  return (c.flags & ATTR_HIGHLIGHT) ? A_REVERSE : A_NORMAL;
}

} // namespace

bool TerminalDevice::is_pair(int line, int position) const {
  const auto &row = cells_[line];
  return position < WIDTH && half_of(row[position]) == CELL_LEFT_HALF &&
         half_of(row[position + 1]) == CELL_RIGHT_HALF &&
         row[position].code == row[position + 1].code;
}

void TerminalDevice::draw_cells(int line, int first, int last) {
  if (line < 1 || line > lines_ || line > terminal_lines_) return;
  first = std::max(first, 1);
  last = std::min(last, WIDTH);
  if (first > 1 && is_pair(line, first - 1)) --first;
  if (is_pair(line, last)) ++last;
  const auto &row = cells_[line];
  for (int x = first; x <= last;) {
    const ScreenCell &c = row[x];
    cp932::Glyph g{" ", 1}; // half of a double-byte character whose other half was overwritten
    if (is_pair(line, x))
      g = cp932::glyph(c.code, utf8_);
    else if (half_of(c) == 0)
      g = cp932::glyph(c.code, utf8_, sjis::is_lead_byte(static_cast<unsigned char>(c.code)));
    if (x - 1 + g.columns > terminal_columns_) return;
    wattrset(stdscr, attribute_of(c));
    mvwaddstr(stdscr, line - 1, x - 1, g.text.c_str());
    x += g.columns;
  }
  wattrset(stdscr, A_NORMAL);
}

void TerminalDevice::write_cells(int line, int position, const ScreenCell *cells, int count) {
  if (line < 1 || line >= lines_) return;
  for (int i = 0; i < count; ++i)
    if (position + i >= 1 && position + i <= WIDTH) cells_[line][position + i] = cells[i];
  draw_cells(line, position - 1, position + count);
}

void TerminalDevice::clear_rect(int top, int left, int bottom, int right) {
  top = std::max(top, 1);
  bottom = std::min(bottom, lines_ - 1);
  left = std::max(left, 1);
  right = std::min(right, WIDTH);
  for (int line = top; line <= bottom; ++line) {
    for (int p = left; p <= right; ++p) cells_[line][p] = ScreenCell{' ', fill_};
    draw_cells(line, left - 1, right + 1);
  }
}

void TerminalDevice::scroll(bool up, int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, lines_ - 1);
  if (top >= bottom) return;
  auto first = cells_.begin() + top, last = cells_.begin() + bottom + 1;
  if (up)
    std::rotate(first, first + 1, last);
  else
    std::rotate(first, last - 1, last);
  int freed = up ? bottom : top;
  cells_[freed] = blank_line(fill_);
  if (bottom > terminal_lines_) { // partly off a terminal lower than L: draw what it shows
    for (int line = top; line <= terminal_lines_; ++line) draw_line(line);
    return;
  }
  wsetscrreg(stdscr, top - 1, bottom - 1);
  scrollok(stdscr, TRUE);
  wscrl(stdscr, up ? 1 : -1);
  scrollok(stdscr, FALSE);
  wsetscrreg(stdscr, 0, LINES - 1);
  draw_line(freed);
}

void TerminalDevice::place_cursor(int line, int position) {
  cursor_line_ = line;
  cursor_position_ = position;
}

void TerminalDevice::set_key_legend(std::string_view text) {
  auto &row = cells_[lines_];
  row = blank_line(ATTR_NORMAL);
  for (size_t i = 0, x = 1; i < text.size() && x <= LEGEND_WIDTH;) {
    unsigned code = sjis::char_code(text, i);
    size_t n = sjis::char_length(text, i);
    if (n == 2 && x + 1 > LEGEND_WIDTH) break;
    if (n == 2) {
      row[x++] = {static_cast<uint16_t>(code), CELL_LEFT_HALF};
      row[x++] = {static_cast<uint16_t>(code), CELL_RIGHT_HALF};
    } else {
      row[x++] = {static_cast<uint16_t>(code), ATTR_NORMAL};
    }
    i += n;
  }
  draw_line(lines_);
}

void TerminalDevice::set_line_count(int terminal_lines) {
  terminal_lines_ = terminal_lines;
  terminal_columns_ = COLS;
  int lines = std::clamp(terminal_lines, MIN_LINES, MAX_LINES);
  auto legend = cells_.empty() ? blank_line(ATTR_NORMAL) : cells_[lines_];
  cells_.resize(lines + 1, blank_line(ATTR_NORMAL));
  if (lines > lines_ && lines_ > 0) cells_[lines_] = blank_line(ATTR_NORMAL);
  cells_[lines] = legend;
  lines_ = lines;
}

bool TerminalDevice::take_new_size() {
  int lines = 0, columns = 0;
  if (!terminal_size(lines, columns) || (lines == terminal_lines_ && columns == terminal_columns_))
    return false;
  resize_term(lines, columns);
  set_line_count(lines);
  werase(stdscr);
  clearok(curscr, TRUE);
  for (int line = 1; line <= lines_; ++line) draw_line(line);
  return true;
}

void TerminalDevice::flush() {
  if (!open_ || suspended_) return;
  if (!cursor_visible_ && shown_cursor_ != 0) {
    curs_set(0);
    shown_cursor_ = 0;
  }
  leaveok(stdscr, cursor_visible_ ? FALSE : TRUE);
  if (cursor_visible_) wmove(stdscr, cursor_line_ - 1, cursor_position_ - 1);
  wrefresh(stdscr);
  if (cursor_visible_ && shown_cursor_ != 1) {
    curs_set(1);
    shown_cursor_ = 1;
  }
}
