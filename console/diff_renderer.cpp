// The difference renderer: the wanted grid compared with what the terminal shows, line by line
// from the left, each changed glyph (or run of one repeated glyph) reached by the cheapest move.
#include "console/diff_renderer.h"

#include <algorithm>

#include "console/device.h"
#include "core/to_index.h"

namespace {

// The n-th element, counting from 1: column x of a line, line n of a frame.
template <class Sequence> auto &nth(Sequence &sequence, int n) { return sequence[to_index(n - 1)]; }

const TerminalCell BLANK;
// A column whose two-column glyph was cut in half by a write beside it: the terminal shows a blank
// there in some attribute; never taken as what is wanted.
const TerminalCell CUT{"", 1, false};

// Before columns x..x+count-1 are written: the two-column glyphs that the write cuts in half lose
// their other half too.
void cut_around(TerminalLine &have, int x, int count) {
  if (x >= 2 && nth(have, x).columns == 0) nth(have, x - 1) = CUT;
  int after = x + count;
  if (after <= static_cast<int>(have.size()) && nth(have, after).columns == 0)
    nth(have, after) = CUT;
}

// A control sequence with one parameter, left out where it is the default of 1.
std::string csi(int n, char final) {
  return "\033[" + (n == 1 ? std::string() : std::to_string(n)) + final;
}

std::string cursor_address(int line, int column) {
  if (line == 1 && column == 1) return "\033[H";
  if (column == 1) return csi(line, 'H');
  return "\033[" + std::to_string(line) + ";" + std::to_string(column) + "H";
}

void keep_shorter(std::string &best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

TerminalFrame blank_frame(int lines, int columns) {
  return TerminalFrame(to_index(lines),
                       TerminalLine(to_index(std::min(columns, SCREEN_WIDTH)), BLANK));
}

void shift(TerminalFrame &frame, bool up, int top, int bottom) {
  auto first = frame.begin() + (top - 1), last = frame.begin() + bottom;
  if (up)
    std::rotate(first, first + 1, last);
  else
    std::rotate(first, last - 1, last);
  std::fill((up ? nth(frame, bottom) : nth(frame, top)).begin(),
            (up ? nth(frame, bottom) : nth(frame, top)).end(), BLANK);
}

} // namespace

void DiffRenderer::reset(int lines, int columns, bool known) {
  state_ = State{blank_frame(lines, columns), 0, 0, -1};
  columns_ = columns;
  known_ = known;
  scrolls_.clear();
}

void DiffRenderer::forget(int lines, int columns) {
  reset(lines, columns, false);
  cursor_shown_ = -1;
}

void DiffRenderer::cleared(int lines, int columns) {
  reset(lines, columns, true);
  cursor_shown_ = -1;
}

std::string DiffRenderer::release() {
  std::string out = "\033[m";
  if (cursor_shown_ != 1) out += codes_.show_cursor;
  forget(static_cast<int>(state_.shown.size()), columns_);
  return out;
}

void DiffRenderer::scroll(bool up, int top, int bottom) {
  int lines = static_cast<int>(state_.shown.size());
  if (top >= 1 && top < bottom && bottom <= lines) scrolls_.push_back({up, top, bottom});
}

std::string DiffRenderer::update(const TerminalFrame &frame, bool cursor_visible, int line,
                                 int column) {
  std::string out;
  if (!cursor_visible && cursor_shown_ != 0) {
    out += codes_.hide_cursor;
    cursor_shown_ = 0;
  }
  if (!known_) {
    out += "\033[m" + codes_.clear;
    reset(static_cast<int>(state_.shown.size()), columns_, true);
    state_ = State{std::move(state_.shown), 1, 1, 0}; // a clear leaves the cursor at home
  }
  out += draw_with_or_without_scrolls(frame);
  if (cursor_visible) out += show_cursor_at(line, column);
  return out;
}

std::string DiffRenderer::draw_with_or_without_scrolls(const TerminalFrame &frame) {
  State plain = state_;
  std::string bytes = draw(plain, frame);
  if (!scrolls_.empty() && codes_.scroll_region) {
    State scrolled = state_;
    std::string with_scrolls = scroll_bytes(scrolled);
    with_scrolls += draw(scrolled, frame);
    if (with_scrolls.size() < bytes.size()) {
      plain = std::move(scrolled);
      bytes = std::move(with_scrolls);
    }
  }
  scrolls_.clear();
  state_ = std::move(plain);
  return bytes;
}

std::string DiffRenderer::show_cursor_at(int line, int column) {
  int lines = static_cast<int>(state_.shown.size());
  if (line < 1 || line > lines || column < 1 || column > columns_) return "";
  std::string out = move(state_, line, column);
  state_.line = line;
  state_.column = column;
  if (cursor_shown_ != 1) out += codes_.show_cursor;
  cursor_shown_ = 1;
  return out;
}

// Line by line from the left; or, where it is cheaper, the columns in the attribute of the moment
// first and the others after, which saves an attribute change back and forth on every line.
std::string DiffRenderer::draw(State &s, const TerminalFrame &frame) const {
  size_t lines = std::min(frame.size(), s.shown.size());
  State by_attribute = s;
  std::string in_order, in_two;
  for (size_t l = 0; l < lines; ++l) draw_line(s, static_cast<int>(l) + 1, frame[l], -1, in_order);
  int first = by_attribute.reverse == 1 ? 1 : 0;
  for (int only : {first, 1 - first})
    for (size_t l = 0; l < lines; ++l)
      draw_line(by_attribute, static_cast<int>(l) + 1, frame[l], only, in_two);
  if (in_two.size() >= in_order.size()) return in_order;
  s = std::move(by_attribute);
  return in_two;
}

// The changed columns of a line (only those in one attribute, 0 or 1, where only is not -1).
void DiffRenderer::draw_line(State &s, int line, const TerminalLine &want, int only,
                             std::string &out) const {
  TerminalLine &have = nth(s.shown, line);
  int width = static_cast<int>(std::min(want.size(), have.size()));
  for (int x = 1; x <= width;) {
    const TerminalCell &w = nth(want, x);
    int columns = std::max<int>(w.columns, 1);
    bool same =
        nth(have, x) == w && (columns == 1 || (x < width && nth(have, x + 1) == nth(want, x + 1)));
    if (same || x - 1 + columns > width || (only != -1 && w.reverse != (only == 1))) {
      x += columns;
      continue;
    }
    if (only != 1 && clears_tail(have, want, x)) return erase_tail(s, line, x, out);
    x += write_glyphs(s, line, x, want, out);
  }
}

void DiffRenderer::go_to(State &s, int line, int x, bool reverse, std::string &out) const {
  out += move(s, line, x);
  s.line = line;
  s.column = x;
  set_reverse(s, reverse, out);
}

void DiffRenderer::erase_tail(State &s, int line, int x, std::string &out) const {
  TerminalLine &have = nth(s.shown, line);
  go_to(s, line, x, false, out);
  out += "\033[K";
  cut_around(have, x, static_cast<int>(have.size()) - x + 1);
  std::fill(have.begin() + (x - 1), have.end(), BLANK);
}

// Writes the glyph wanted at x, or a repeat of it; returns the columns written.
int DiffRenderer::write_glyphs(State &s, int line, int x, const TerminalLine &want,
                               std::string &out) const {
  TerminalLine &have = nth(s.shown, line);
  const TerminalCell &w = nth(want, x);
  int run = repeat_length(have, want, x);
  int columns = run > 1 ? run : std::max<int>(w.columns, 1);
  go_to(s, line, x, w.reverse, out);
  out += w.text;
  if (run > 1) out += csi(run - 1, 'b');
  cut_around(have, x, columns);
  for (int i = 0; i < columns; ++i) nth(have, x + i) = run > 1 ? w : nth(want, x + i);
  advance(s, columns);
  return columns;
}

// How many columns from x one repeat should write (the run of the same one-column glyph up to
// its last changed column), or 1 when writing them one by one is no dearer.
int DiffRenderer::repeat_length(const TerminalLine &have, const TerminalLine &want, int x) const {
  const TerminalCell &w = nth(want, x);
  if (!codes_.repeat || w.columns != 1) return 1;
  int width = static_cast<int>(std::min(want.size(), have.size()));
  int last_changed = x;
  for (int i = x; i <= width && nth(want, i) == w; ++i)
    if (!(nth(have, i) == w)) last_changed = i;
  int run = last_changed - x + 1;
  size_t repeat_cost = csi(run - 1, 'b').size();
  return run > 1 && repeat_cost < to_index(run - 1) * w.text.size() ? run : 1;
}

// Whether the line from x on is wanted blank and erasing it beats writing its changed columns.
bool DiffRenderer::clears_tail(const TerminalLine &have, const TerminalLine &want, int x) const {
  if (!codes_.clear_to_end) return false;
  int width = static_cast<int>(std::min(want.size(), have.size()));
  int changed = 0;
  for (int i = x; i <= width; ++i) {
    if (!(nth(want, i) == BLANK)) return false;
    if (!(nth(have, i) == BLANK)) ++changed;
  }
  return changed >= 2;
}

void DiffRenderer::set_reverse(State &s, bool reverse, std::string &out) const {
  if (s.reverse == static_cast<int>(reverse)) return;
  out += reverse ? "\033[7m" : "\033[m";
  s.reverse = reverse;
}

// After the last column the terminal waits to wrap: its cursor column is then not relied on, nor
// its line unless the terminal is known to stay on it (xenl).
void DiffRenderer::advance(State &s, int columns) const {
  s.column += columns;
  if (s.column <= columns_) return;
  s.column = 0;
  if (!codes_.stays_at_margin) s.line = 0;
}

std::string DiffRenderer::move(const State &s, int line, int column) const {
  if (s.line == 0) return cursor_address(line, column);
  if (s.column == 0) return move_from_margin(s, line, column);
  if (s.line == line) return horizontal(s, line, s.column, column);
  std::string best = cursor_address(line, column);
  if (codes_.line_address)
    keep_shorter(best, csi(line, 'd') + horizontal(s, line, s.column, column));
  if (line == s.line + 1) keep_shorter(best, "\r\n" + horizontal(s, line, 1, column));
  return best;
}

// From the right margin (column unknown, line known): a carriage return first, or an address.
std::string DiffRenderer::move_from_margin(const State &s, int line, int column) const {
  std::string best = cursor_address(line, column);
  if (line == s.line && codes_.column_address) keep_shorter(best, csi(column, 'G'));
  if (line == s.line) keep_shorter(best, "\r" + horizontal(s, line, 1, column));
  if (line == s.line + 1) keep_shorter(best, "\r\n" + horizontal(s, line, 1, column));
  return best;
}

std::string DiffRenderer::horizontal(const State &s, int line, int from, int to) const {
  if (from == to) return "";
  std::string best = cursor_address(line, to);
  if (codes_.column_address) keep_shorter(best, csi(to, 'G'));
  if (to < from) {
    if (from - to == 1) keep_shorter(best, "\b");
    if (to == 1)
      keep_shorter(best, "\r");
    else if (best.size() > 1)
      keep_shorter(best, "\r" + horizontal(s, line, 1, to));
    return best;
  }
  keep_shorter(best, csi(to - from, 'C'));
  std::string over;
  if (overwrite(s, line, from, to, over, best.size())) keep_shorter(best, over);
  return best;
}

// Moving right by writing again what the columns in between show, when they are whole glyphs in
// the attribute of the moment and cost fewer than limit bytes.
bool DiffRenderer::overwrite(const State &s, int line, int from, int to, std::string &out,
                             size_t limit) const {
  const TerminalLine &have = nth(s.shown, line);
  if (to - 1 > static_cast<int>(have.size())) return false;
  for (int x = from; x < to;) {
    const TerminalCell &c = nth(have, x);
    if (c.columns == 0 || c.text.empty() || static_cast<int>(c.reverse) != s.reverse) return false;
    out += c.text;
    if (out.size() >= limit) return false;
    x += c.columns;
    if (x > to) return false;
  }
  return true;
}

std::string DiffRenderer::scroll_bytes(State &s) const {
  std::string out;
  set_reverse(s, false, out);
  for (size_t i = 0; i < scrolls_.size(); ++i) {
    const Scroll &r = scrolls_[i];
    if (i == 0 || r.top != scrolls_[i - 1].top || r.bottom != scrolls_[i - 1].bottom) {
      out += "\033[" + std::to_string(r.top) + ";" + std::to_string(r.bottom) + "r";
      s.line = s.column = 0; // where the cursor is after a new region, is not relied on
    }
    int line = r.up ? r.bottom : r.top;
    out += move(s, line, 1);
    out += r.up ? "\n" : codes_.reverse_index;
    s.line = line;
    s.column = 1;
    shift(s.shown, r.up, r.top, r.bottom);
  }
  out += "\033[r";
  s.line = s.column = 0;
  return out;
}
