// The terminal device's parts, shared by terminal.cpp (opening, closing, signals),
// terminal_console.cpp (drawing) and terminal_keyboard.cpp (keys). No ncurses types here: only
// those files include ncurses.
#pragma once

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/device.h"
#include "console/diff_renderer.h"
#include "console/terminal.h"
#include "core/cp932.h"

// The terminal's size as the kernel reports it; false when it cannot be read.
bool terminal_size(int &height, int &width);
// The size that ncurses is given: what the program uses of the terminal's lines and columns.
inline int curses_lines(int lines) { return std::min(lines, MAX_SCREEN_LINES); }
inline int curses_columns(int columns) { return std::min(columns, SCREEN_WIDTH); }
// Whether a SIGWINCH came since the last call.
bool take_resize_signal();
// Whether the program was stopped and continued since the last call.
bool take_continue_signal();
// Waits until input can be read or a signal arrives (SIGWINCH gets through only here), at most
// timeout_ms when that is not negative; a terminal that hung up ends the program as SIGHUP does.
void wait_for_input_or_signal(int timeout_ms = -1);
// How long the rest of an escape sequence may take to arrive after its Esc.
constexpr int ESCAPE_DELAY_MS = 25;
// Whether TERM names a terminal that mta can drive (it must place the cursor); the reason if not.
bool check_terminal_type(std::string &error);
// The terminal's codes for drawing the screen by itself, or none when its terminfo entry lacks
// ECMA-48 cursor addressing or reverse video (ncurses then draws).
std::optional<TerminalCodes> own_drawing_codes();
// Sends bytes to the terminal, all of them.
void write_to_terminal(const std::string &bytes);

class TerminalDevice final : public Terminal, public ConsoleDevice, public KeyboardDevice {
public:
  explicit TerminalDevice(cp932::Codeset codeset);
  ~TerminalDevice() override;

  // Terminal
  ConsoleDevice &console() override { return *this; }
  KeyboardDevice &keyboard() override { return *this; }
  void close() override;

  // ConsoleDevice
  void write_cells(int line, int position, const ScreenCell *cells, int count) override;
  uint16_t fill_attribute() override { return fill_; }
  void set_fill_attribute(uint16_t flags) override { fill_ = flags; }
  void clear_rect(int top, int left, int bottom, int right) override;
  void scroll(bool up, int top, int bottom) override;
  void set_cursor_visible(bool visible) override { cursor_visible_ = visible; }
  void place_cursor(int line, int position) override;
  int line_count() override { return lines_; }
  void set_key_legend(std::string_view text) override;
  void flush() override;
  void suspend() override;
  void resume() override;
  void repaint() override;
  void stop() override;

  // KeyboardDevice
  RawKey read_key() override;
  bool key_within(int milliseconds) override;
  void discard() override;

  // Sets up ncurses on the terminal of that size; false (with the reason) when it cannot.
  bool start(int lines, int columns, std::string &error);
  // Reads the terminal's size again after a SIGWINCH; when it changed, redraws everything.
  bool take_new_size();

private:
  // The terminal line of a cell line (the key legend's included) as it is to look.
  void build_line(int line);
  void changed(int line);
  // The frame the terminal is to show, its changed lines built again.
  const TerminalFrame &current_frame();
  // Without a renderer of its own: the frame drawn into ncurses' window and refreshed.
  void draw_with_curses(const TerminalFrame &frame);
  // The terminal's size taken as it is now, the screen then drawn afresh.
  void fit_frame();
  void take_cleared_screen();
  // The rest of start once ncurses has the terminal.
  void take_terminal(int lines, int columns);
  // Everything sent again to a terminal that ncurses has just taken.
  void send_whole_screen();
  // The terminal taken again after the program was stopped and continued.
  void take_back_after_stop();
  // Attributes and cursor given back, then the terminal to ncurses' endwin.
  void hand_over();
  // L from the terminal's height (8 to 153); the cells are kept where they fit.
  void set_line_count(int terminal_lines, int terminal_columns);
  // Whether a key is waiting, after the terminal's input and signals were taken in.
  bool key_waiting();
  // What ncurses read: a character, or the code of a key whose sequence it knows.
  struct TypedInput {
    int ch = 0;
    bool is_key = false;
  };
  // Keys: what the terminal sent next, turned into raw keys; false when nothing was there.
  bool take_input();
  bool next_input(TypedInput &input);
  // The next input, waiting the escape delay for it when none has come yet.
  bool next_input_within_escape_delay(TypedInput &input);
  void add_key(TypedInput input, bool alt);
  void take_escape_sequence();
  void define_modified_keys();
  // At start-up: how the terminal draws ambiguous-width characters, from MTA_AMBIGUOUS or by
  // asking it; what was typed meanwhile is kept for the keyboard.
  void take_ambiguous_width();
  // Whether the terminal is asked that (UTF-8, the program's own drawing, no MTA_AMBIGUOUS).
  bool asks_ambiguous_width() const;
  // Ctrl-L: the question sent again, its answer to come among the keys.
  void ask_ambiguous_width_again();
  // A key that answers an open question: the width taken and, when it changed, the whole screen
  // drawn again in it. False for any other key.
  bool take_width_answer(int key);

  // The locale's character set, and whether ambiguous-width characters are drawn wide (asked at
  // start-up).
  cp932::DisplayForm form_;
  bool open_ = false;
  bool suspended_ = false;
  int lines_ = 0;
  // Lines 1..L-1 as the program wrote them, and the key legend as line L; 80 cells each from
  // index 1.
  std::vector<std::vector<ScreenCell>> cells_;
  // The lines the terminal shows (at most L and its height), and which changed since built.
  TerminalFrame frame_;
  std::vector<bool> changed_;
  std::optional<DiffRenderer> renderer_;
  int terminal_lines_ = 0;
  int terminal_columns_ = 0;
  uint16_t fill_ = ATTR_NORMAL;
  bool cursor_visible_ = true;
  int shown_cursor_ = -1; // what the terminal was last told: -1 unknown, 0 hidden, 1 shown
  int cursor_line_ = 1;
  int cursor_position_ = 1;
  std::vector<RawKey> waiting_keys_;
  size_t next_waiting_ = 0;
  // What was read ahead behind an Esc and is no key report: the next keys, not an Alt with the
  // Esc.
  std::deque<TypedInput> read_ahead_;
  // The width question asked and not yet answered, and the key codes of its two answers.
  bool width_question_open_ = false;
  int narrow_answer_ = -1;
  int wide_answer_ = -1;
};
