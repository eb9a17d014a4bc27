// The terminal as the console: cells kept as the program wrote them, turned into the terminal
// lines they look like (the highlight as reverse video, double-byte characters as the Unicode
// character of their code, cp932::glyph, the key legend on line L) and sent at flush(), when the
// program waits for a key: by the difference renderer in one write, or through ncurses on a
// terminal that the renderer cannot drive; in the locale's character set (cp932::utf8_in).
#include <algorithm>
#define NCURSES_NOMACROS
#include <curses.h>

#include "console/terminal_device.h"
#include "console/terminal_frame.h"
#include "core/cp932.h"
#include "core/sjis.h"
#include "core/to_index.h"

namespace {

// In terminal columns: a double-byte character of the legend takes two of them.
constexpr int LEGEND_WIDTH = 60;

// Positions count from 1, so index 0 stays unused; the two extra cells make position SCREEN_WIDTH
// a valid index with one to spare.
std::vector<ScreenCell> blank_line(uint16_t flags) {
  return std::vector<ScreenCell>(SCREEN_WIDTH + 2, ScreenCell{' ', flags});
}

} // namespace

void TerminalDevice::build_line(int line) {
  build_terminal_line(cells_[to_index(line)], frame_[to_index(line - 1)], form_);
}

// Lines below the frame are ignored: on a terminal lower than L their cells are kept but never
// shown.
void TerminalDevice::changed(int line) {
  if (line >= 1 && line <= static_cast<int>(changed_.size())) changed_[to_index(line - 1)] = true;
}

// Rebuilds just the marked lines, then drops the marks, so a second call with no writes between
// does no work.
const TerminalFrame &TerminalDevice::current_frame() {
  for (size_t i = 0; i < changed_.size(); ++i)
    if (changed_[i]) build_line(static_cast<int>(i) + 1);
  std::fill(changed_.begin(), changed_.end(), false);
  return frame_;
}

// Line L is refused because it holds the key legend. Cells outside the width are dropped one by
// one: at position -1, cells[2] is the first one stored, at position 1.
void TerminalDevice::write_cells(int line, int position, const ScreenCell *cells, int count) {
  if (line < 1 || line >= lines_) return;
  for (int i = 0; i < count; ++i)
    if (position + i >= 1 && position + i <= SCREEN_WIDTH)
      cells_[to_index(line)][to_index(position + i)] = cells[i];
  changed(line);
}

void TerminalDevice::clear_rect(int top, int left, int bottom, int right) {
  top = std::max(top, 1);
  bottom = std::min(bottom, lines_ - 1);
  left = std::max(left, 1);
  right = std::min(right, SCREEN_WIDTH);
  for (int line = top; line <= bottom; ++line) {
    for (int p = left; p <= right; ++p)
      cells_[to_index(line)][to_index(p)] = ScreenCell{' ', fill_};
    changed(line);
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
  cells_[to_index(up ? bottom : top)] = blank_line(fill_);
  int shown = static_cast<int>(frame_.size());
  for (int line = top; line <= std::min(bottom, shown); ++line) changed(line);
  // The renderer hears of the scroll only if the whole region is on the terminal; otherwise the
  // marked lines alone carry the change to the next flush.
  if (renderer_ && bottom <= shown) renderer_->scroll(up, top, bottom);
}

void TerminalDevice::place_cursor(int line, int position) {
  cursor_line_ = line;
  cursor_position_ = position;
}

void TerminalDevice::set_key_legend(std::string_view text) {
  auto &row = cells_[to_index(lines_)];
  row = blank_line(ATTR_NORMAL);
  for (size_t i = 0, x = 1; i < text.size() && x <= LEGEND_WIDTH;) {
    unsigned code = sjis::char_code(text, i);
    size_t n = sjis::char_length(text, i);
    // At column 60 a double-byte character would need column 61, so the legend ends before it
    // instead of showing half.
    if (n == 2 && x + 1 > LEGEND_WIDTH) break;
    if (n == 2) {
      // Both halves carry the full code, as build_terminal_line joins two cells only when their
      // codes match.
      row[x++] = {static_cast<uint16_t>(code), CELL_LEFT_HALF};
      row[x++] = {static_cast<uint16_t>(code), CELL_RIGHT_HALF};
    } else {
      row[x++] = {static_cast<uint16_t>(code), ATTR_NORMAL};
    }
    i += n;
  }
  changed(lines_);
}

void TerminalDevice::set_line_count(int terminal_lines, int terminal_columns) {
  terminal_lines_ = terminal_lines;
  terminal_columns_ = terminal_columns;
  // L never goes below the minimum, so on a lower terminal it exceeds the height and fit_frame
  // cuts the frame.
  int lines = std::clamp(terminal_lines, MIN_SCREEN_LINES, MAX_SCREEN_LINES);
  if (lines_ == 0) {
    cells_.assign(to_index(lines + 1), blank_line(ATTR_NORMAL));
  } else {
    // The message line and the key legend stay at the bottom, the text cursor with them.
    auto message = cells_[to_index(lines_ - 1)], legend = cells_[to_index(lines_)];
    // Blanked before the resize so that growing from 25 to 30 lines leaves no second message and
    // legend at 24 and 25.
    cells_[to_index(lines_ - 1)] = cells_[to_index(lines_)] = blank_line(ATTR_NORMAL);
    cells_.resize(to_index(lines + 1), blank_line(ATTR_NORMAL));
    cells_[to_index(lines - 1)] = message;
    cells_[to_index(lines)] = legend;
    if (cursor_line_ == lines_ - 1) cursor_line_ = lines - 1;
  }
  lines_ = lines;
  fit_frame();
}

void TerminalDevice::fit_frame() {
  int shown = std::min(lines_, terminal_lines_);
  frame_.assign(to_index(shown), TerminalLine(to_index(std::min(SCREEN_WIDTH, terminal_columns_))));
  changed_.assign(to_index(shown), true); // the renderer learns the size from take_cleared_screen
}

bool TerminalDevice::take_new_size() {
  int lines = 0, columns = 0;
  if (!terminal_size(lines, columns) || (lines == terminal_lines_ && columns == terminal_columns_))
    return false;
  set_line_count(lines, columns);
  if (renderer_) {
    take_cleared_screen();
  } else {
    resize_term(curses_lines(lines), curses_columns(columns));
    werase(stdscr);
    // Makes the next wrefresh repaint everything, since the resized terminal's contents can't be
    // relied on; the drawing itself waits for flush.
    clearok(curscr, TRUE);
  }
  return true;
}

void TerminalDevice::draw_with_curses(const TerminalFrame &frame) {
  for (size_t line = 0; line < frame.size(); ++line)
    for (size_t x = 0; x < frame[line].size(); ++x) {
      const TerminalCell &c = frame[line][x];
      // The second column of a wide character, already covered by the cell before it.
      if (c.columns == 0) continue;
      wattrset(stdscr, c.reverse ? A_REVERSE : A_NORMAL);
      std::string text = cp932::utf8_in(c.text, form_.codeset);
      mvwaddnstr(stdscr, static_cast<int>(line), static_cast<int>(x), text.c_str(),
                 static_cast<int>(text.size()));
    }
  wattrset(stdscr, A_NORMAL);
  // Hidden before the refresh and shown again only after it, so the cursor isn't seen jumping
  // about during drawing.
  if (!cursor_visible_ && shown_cursor_ != 0) {
    curs_set(0);
    shown_cursor_ = 0;
  }
  // With leaveok on, ncurses may leave the cursor anywhere, so it must be off for the wmove below
  // to count.
  leaveok(stdscr, cursor_visible_ ? FALSE : TRUE);
  if (cursor_visible_) wmove(stdscr, cursor_line_ - 1, cursor_position_ - 1);
  wrefresh(stdscr);
  if (cursor_visible_ && shown_cursor_ != 1) {
    curs_set(1);
    shown_cursor_ = 1;
  }
}

// While closed or suspended the change marks stay set, so later flushes still pick up what was
// written meanwhile.
void TerminalDevice::flush() {
  if (!open_ || suspended_) return;
  const TerminalFrame &frame = current_frame();
  if (!renderer_) return draw_with_curses(frame);
  std::string bytes = renderer_->update(frame, cursor_visible_, cursor_line_, cursor_position_);
  if (form_.codeset != cp932::Codeset::Utf8) bytes = cp932::utf8_in(bytes, form_.codeset);
  write_to_terminal(bytes);
}
