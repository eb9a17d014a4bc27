// Layer console/, above core/: the screen and keyboard layers and their devices, the terminal among
// them.
//
// The screen output layer: positioned text in the normal or highlighted attribute, clearing,
// scrolling the grid window, the text cursor, the message line and what is built on it (pauses,
// the busy mark, the last error), the key legend line, and the standard-output stream that the
// help screen writes. Below it sits a ConsoleDevice; above it nobody knows which one.
//
// Lines and positions count from 1; a line has 80 positions. Line L-1 is the message line and
// line L the key legend line. Every write moves the output position past its text (by its byte
// length, which is its width); clearing does not move it.
#pragma once

#include <string>
#include <string_view>

#include "console/device.h"

enum class Attr { Normal, Highlight };

void screen_init(ConsoleDevice &device);
ConsoleDevice &screen_device();

// MDELAY: the pause calibration, read at start-up (532 when unset, not a number or negative);
// with 532 a unit of pause lasts a millisecond. A value above MAX_PAUSE_CALIBRATION counts as
// that: a pause then lasts a million times as long, and its length stays far from overflowing.
constexpr long STANDARD_PAUSE_CALIBRATION = 532;
constexpr long MAX_PAUSE_CALIBRATION = STANDARD_PAUSE_CALIBRATION * 1'000'000;
void set_pause_calibration(long mdelay);

void locate(int line, int position);
int output_position();
void put_text(std::string_view text);
void put_highlighted(std::string_view text);
void put_attr(std::string_view text, Attr attr);
void clear_to_eol(Attr attr);
void clear_cells(int n, Attr attr);
void clear_rect(int line, int position, int height, int width, Attr attr);
void clear_window_area();
// direction 0: lines 2..L-2 move up (line L-2 becomes free); 1: down (line 2 becomes free).
void scroll_window(int direction);
void put_highlighted_fill(std::string_view text);
void put_text_fill_highlighted(std::string_view text);
void title_line(std::string_view text);

// Where a text follows the cell reference on the message line ("  A1＞" fills positions 1 to 6):
// the cell's text being edited, the questions and marks of the worksheet commands.
constexpr int MESSAGE_TEXT_POSITION = 7;
// Where the answer follows a prompt label ("  保存ﾌｧｲﾙ?＞" fills positions 1 to 13).
constexpr int PROMPT_ANSWER_POSITION = 14;

void message(std::string_view text);
// The text of a failed file operation (open, create, write, close, a missing file): it stays on
// the message line until a key is pressed, which is taken and does nothing else, or until
// ERROR_PAUSE units have passed. show_last_error shows error_text so.
void show_error(std::string_view text);
void show_last_error();
void show_busy();
void pause(int units);
// The length of a pause of that many units (0 with MDELAY=0).
long pause_microseconds(int units);
constexpr int MESSAGE_PAUSE = 200;
constexpr int ERROR_PAUSE = 3000;
constexpr int SHORT_PAUSE = 100;

void show_cursor();
void hide_cursor();
void place_cursor(int line, int position);
int read_line_count();
void set_key_legend(std::string_view text);
void clear_key_legend();

// The standard-output stream: shown from the top left of a cleared screen while the program runs.
void clear_screen();
void write_stdout(std::string_view text);
void write_line_end();

// The first n bytes of a text of 80 blanks (n = 0..80).
std::string_view blanks(int n);
