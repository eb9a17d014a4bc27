// The in-memory console.
#include "console/virtual_console.h"

#include "core/cp932.h"
#include "core/to_index.h"

namespace {
ScreenCell blank_cell(uint16_t flags) { return {' ', flags}; }
} // namespace

// Rows and cells each have an unused index 0, so screen coordinates, which start at 1, index them
// directly: 25 lines make 26 rows.
VirtualConsole::VirtualConsole(int lines)
    : lines_(lines), known_lines_(lines),
      cells_(to_index(lines + 1), std::vector<ScreenCell>(SCREEN_WIDTH + 1)),
      written_per_line_(to_index(lines + 1), 0) {}

std::vector<ScreenCell> &VirtualConsole::row(int line) { return cells_[to_index(line)]; }
ScreenCell &VirtualConsole::at(int line, int position) { return row(line)[to_index(position)]; }

bool VirtualConsole::inside(int line, int position) const {
  return line >= 1 && line <= lines_ && position >= 1 && position <= SCREEN_WIDTH;
}

bool VirtualConsole::dropped(int line, int position) const {
  return line > lines_ && line <= known_lines_ && position >= 1 && position <= SCREEN_WIDTH;
}

// Each cell is checked by itself: five cells from position 78 of an 80-column line store three and
// count two faults.
void VirtualConsole::write_cells(int line, int position, const ScreenCell *cells, int count) {
  for (int i = 0; i < count; ++i) {
    if (!inside(line, position + i)) {
      if (!dropped(line, position + i)) ++faults_;
      continue;
    }
    at(line, position + i) = cells[i];
    ++counters_.cells_written;
    ++written_per_line_[to_index(line)];
  }
}

void VirtualConsole::clear_rect(int top, int left, int bottom, int right) {
  ++counters_.clears;
  for (int line = top; line <= bottom; ++line)
    for (int p = left; p <= right; ++p) {
      if (!inside(line, p)) {
        if (!dropped(line, p)) ++faults_;
        continue;
      }
      at(line, p) = blank_cell(fill_);
    }
}

void VirtualConsole::scroll(bool up, int top, int bottom) {
  ++counters_.scrolls;
  // A region reaching into the dropped lines is cut at the last real line; one that lies wholly
  // below it moves nothing and is no fault.
  if (bottom > lines_ && dropped(bottom, 1)) {
    bottom = lines_;
    if (top > bottom) return;
  }
  if (top < 1 || bottom > lines_ || top > bottom) {
    ++faults_;
    return;
  }
  if (up) {
    // Rows are copied from the side they move towards, so each is read before it is overwritten;
    // scrolling down therefore runs from the bottom.
    for (int line = top; line < bottom; ++line) row(line) = row(line + 1);
    row(bottom).assign(SCREEN_WIDTH + 1, blank_cell(fill_));
  } else {
    for (int line = bottom; line > top; --line) row(line) = row(line - 1);
    row(top).assign(SCREEN_WIDTH + 1, blank_cell(fill_));
  }
}

void VirtualConsole::place_cursor(int line, int position) {
  // A position outside the screen is counted but still stored, so cursor_line() and
  // cursor_position() return what was asked for.
  if (!inside(line, position) && !dropped(line, position)) ++faults_;
  cursor_line_ = line;
  cursor_position_ = position;
}

void VirtualConsole::resize(int lines) {
  // The message row is copied before cells_ changes size: going from 30 lines to 25 removes row
  // 29, which held it. known_lines_ stays as it was, which is what lets dropped() recognise late
  // writes.
  auto message = row(lines_ - 1);
  row(lines_ - 1).assign(SCREEN_WIDTH + 1, blank_cell(0));
  cells_.resize(to_index(lines + 1), std::vector<ScreenCell>(SCREEN_WIDTH + 1));
  row(lines - 1) = message;
  row(lines).assign(SCREEN_WIDTH + 1, blank_cell(0)); // the key legend's line
  if (cursor_line_ == lines_ - 1) cursor_line_ = lines - 1;
  lines_ = lines;
  written_per_line_.assign(to_index(lines + 1), 0);
}

const ScreenCell &VirtualConsole::cell(int line, int position) const {
  // The checked at() throws std::out_of_range for a line past the last row, where row() would not
  // check.
  return cells_.at(to_index(line)).at(to_index(position));
}

std::string VirtualConsole::bytes(int line) const {
  std::string out;
  for (int p = 1; p <= SCREEN_WIDTH; ++p) {
    const ScreenCell &c = cell(line, p);
    // Code 82A0h in a left half gives the bytes 82h and A0h; passing over the right half keeps the
    // character from appearing twice.
    if ((c.flags & CELL_HALF_MASK) == CELL_RIGHT_HALF) continue;
    if (c.code >= 256) out += static_cast<char>(c.code >> 8);
    out += static_cast<char>(c.code & 0xFF);
  }
  return out;
}

std::string VirtualConsole::text(int line) const {
  std::string out;
  for (int p = 1; p <= SCREEN_WIDTH; ++p) {
    const ScreenCell &c = cell(line, p);
    uint16_t half = c.flags & CELL_HALF_MASK;
    if (half == CELL_RIGHT_HALF) continue;
    // A code above 255 in a cell not marked as a left half shows only its low byte here, though
    // bytes() gives both.
    if (half == CELL_LEFT_HALF && c.code >= 256) {
      out += cp932::glyph(c.code).text;
    } else {
      out += cp932::glyph(c.code & 0xFF).text;
    }
  }
  return out;
}

std::string VirtualConsole::attributes(int line) const {
  std::string out;
  for (int p = 1; p <= SCREEN_WIDTH; ++p) out += (cell(line, p).flags & ATTR_HIGHLIGHT) ? '#' : '.';
  return out;
}

std::string VirtualConsole::dump() const {
  std::string out;
  for (int line = 1; line <= lines_; ++line) out += text(line) + "|" + attributes(line) + "\n";
  return out + "legend: " + cp932::to_display(key_legend_) + "\n";
}
