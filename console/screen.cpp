// The screen output layer over a ConsoleDevice.
#include "console/screen.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "console/keys.h"
#include "core/app_state.h"
#include "core/sjis.h"

namespace {

// Puts positioned text, clears and scrolls on one ConsoleDevice, which screen_init must set before
// anything here draws. Two places are kept apart: out_line and out_position for the put functions,
// set by locate, and stream_line and stream_position for the standard-output stream, which wraps
// and scrolls by itself. Text for either goes through write_at, which cuts it at the right edge,
// and clears go through clear_with.
ConsoleDevice *device = nullptr;
int out_line = 1;
int out_position = 1;
int stream_line = 1;
int stream_position = 1;
long pause_mdelay = STANDARD_PAUSE_CALIBRATION;

const std::string BLANK_TEXT(SCREEN_WIDTH, ' ');

uint16_t flags_of(Attr attr) { return attr == Attr::Highlight ? ATTR_HIGHLIGHT : ATTR_NORMAL; }

// Writes the cells of a text, as many as fit before position 81: a double-byte character gives
// two cells, the left with the flags plus 1 and the right with the flags plus 3; a lead byte at
// the very end stands alone.
void write_at(int line, int position, std::string_view text, uint16_t flags) {
  ScreenCell cells[SCREEN_WIDTH];
  // The room is 0 past position 80, so nothing is written there. At position 80 it is 1: a
  // double-byte character then gives its left half alone, and the count check before the right
  // half keeps within the array.
  int room = std::clamp(SCREEN_WIDTH - position + 1, 0, SCREEN_WIDTH), count = 0;
  for (size_t i = 0; i < text.size() && count < room;) {
    auto code = static_cast<uint16_t>(sjis::char_code(text, i));
    if (sjis::char_length(text, i) == 2) {
      cells[count++] = {code, static_cast<uint16_t>(flags + CELL_LEFT_HALF)};
      if (count < room) cells[count++] = {code, static_cast<uint16_t>(flags + CELL_RIGHT_HALF)};
      i += 2;
    } else {
      cells[count++] = {code, flags};
      i += 1;
    }
  }
  if (count > 0) device->write_cells(line, position, cells, count);
}

void clear_with(int top, int left, int bottom, int right, uint16_t flags) {
  // The fill attribute belongs to the device and outlasts the call, so it is put back as it was
  // found.
  uint16_t saved = device->fill_attribute();
  device->set_fill_attribute(flags);
  device->clear_rect(top, left, bottom, right);
  device->set_fill_attribute(saved);
}

} // namespace

void screen_init(ConsoleDevice &d) {
  // Only the address is kept, so the device must outlive its use here.
  device = &d;
  out_line = out_position = 1;
  stream_line = stream_position = 1;
  device->set_fill_attribute(ATTR_NORMAL);
}

ConsoleDevice &screen_device() { return *device; }

void set_pause_calibration(long mdelay) {
  // Zero is kept as it is and makes pauses last no time.
  pause_mdelay = mdelay < 0 ? STANDARD_PAUSE_CALIBRATION : std::min(mdelay, MAX_PAUSE_CALIBRATION);
}

void locate(int line, int position) {
  out_line = line;
  out_position = position;
}
int output_position() { return out_position; }

void put_attr(std::string_view text, Attr attr) {
  write_at(out_line, out_position, text, flags_of(attr));
  // Moves by the full length even when write_at cut the text, so the position can go past 81;
  // clear_cells then does nothing.
  out_position += static_cast<int>(text.size());
}
void put_text(std::string_view text) { put_attr(text, Attr::Normal); }
void put_highlighted(std::string_view text) { put_attr(text, Attr::Highlight); }

void clear_cells(int n, Attr attr) {
  // Ten cells from position 75 would end at 84 and are cut to 80.
  int right = std::min(out_position + n - 1, SCREEN_WIDTH);
  if (n <= 0 || out_position > SCREEN_WIDTH) return;
  clear_with(out_line, out_position, out_line, right, flags_of(attr));
}
void clear_to_eol(Attr attr) { clear_cells(SCREEN_WIDTH + 1 - out_position, attr); }

void clear_rect(int line, int position, int height, int width, Attr attr) {
  clear_with(line, position, line + height - 1, position + width - 1, flags_of(attr));
}

void clear_window_area() { clear_rect(2, 1, app.screen_lines - 3, SCREEN_WIDTH, Attr::Normal); }

void scroll_window(int direction) { device->scroll(direction == 0, 2, last_window_line()); }

void put_highlighted_fill(std::string_view text) {
  put_highlighted(text);
  clear_to_eol(Attr::Highlight);
}
void put_text_fill_highlighted(std::string_view text) {
  put_text(text);
  clear_to_eol(Attr::Highlight);
}
void title_line(std::string_view text) {
  locate(1, 1);
  put_highlighted_fill(text);
}

void message(std::string_view text) {
  locate(message_line(), 1);
  put_highlighted_fill(text);
}
// A failed file operation's text must be read, not glimpsed: it stays until a key (which does
// nothing else) or the pause's end.
void show_error(std::string_view text) {
  message(text);
  // The text has to reach the screen before the wait for a key starts.
  device->flush();
  take_key_within(pause_microseconds(ERROR_PAUSE));
}
void show_last_error() { show_error(error_text); }
void show_busy() {
  locate(message_line(), 75);
  put_highlighted("処理中"_sj);
}

long pause_microseconds(int units) {
  // Multiplied before dividing, so that small calibrations are not rounded to nothing: 200 units
  // at 266 give 100,000 microseconds.
  return units <= 0 ? 0 : units * pause_mdelay * 1000 / STANDARD_PAUSE_CALIBRATION;
}

void pause(int units) {
  // Flushed even when the pause is zero, so what was drawn is sent either way.
  device->flush();
  if (long microseconds = pause_microseconds(units); microseconds > 0)
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void show_cursor() { device->set_cursor_visible(true); }
void hide_cursor() { device->set_cursor_visible(false); }
void place_cursor(int line, int position) { device->place_cursor(line, position); }
int read_line_count() { return device->line_count(); }
void set_key_legend(std::string_view text) { device->set_key_legend(text); }
void clear_key_legend() { device->set_key_legend(blanks(60)); }

void clear_screen() {
  // The last line, which holds the key legend, is left alone.
  clear_with(1, 1, device->line_count() - 1, SCREEN_WIDTH, ATTR_NORMAL);
  stream_line = stream_position = 1;
}

void write_stdout(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t n = sjis::char_length(text, i);
    // The wrap waits until a character does not fit. A single byte at position 80 is written there
    // and leaves 81, so a line end right after a full line adds no empty line; a double-byte
    // character at 80 goes whole to the next line.
    if (stream_position + static_cast<int>(n) - 1 > SCREEN_WIDTH) write_line_end();
    write_at(stream_line, stream_position, text.substr(i, n), ATTR_NORMAL);
    stream_position += static_cast<int>(n);
    i += n;
  }
}

void write_line_end() {
  stream_position = 1;
  if (stream_line < device->line_count() - 1) {
    ++stream_line;
    return;
  }
  // On the line above the key legend the text moves up instead, and the stream stays on that line.
  device->scroll(true, 1, device->line_count() - 1);
}

std::string_view blanks(int n) {
  // The view points into BLANK_TEXT, so it stays valid after the call; a negative n gives an empty
  // one.
  return std::string_view(BLANK_TEXT)
      .substr(0, static_cast<size_t>(std::clamp(n, 0, SCREEN_WIDTH)));
}
