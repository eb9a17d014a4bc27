// The question about ambiguous-width characters, and the answer taken out of the terminal's input
// without losing a key typed meanwhile.
#include "console/terminal_width.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>
#include <vector>

#define NCURSES_NOMACROS
#include <curses.h>

#include "console/terminal_device.h"

namespace ambiguous_width {

const char QUESTION[] = "\033[H※\033[6n";
const char ERASE[] = "\033[H  ";

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of a whole answer starting at i (one past its R) with its column, or 0; unfinished when
// the input ends inside what could still become one.
size_t answer_end(const std::string &s, size_t i, int &column, bool &unfinished) {
  unfinished = false;
  if (s.compare(i, 2, "\033[") != 0) {
    unfinished = i + 1 == s.size() && s[i] == '\033';
    return 0;
  }
  size_t j = i + 2;
  int numbers = 0;
  column = 0;
  for (; numbers < 2; ++numbers) {
    size_t start = j;
    int value = 0;
    for (; j < s.size() && is_digit(s[j]); ++j) value = std::min(value * 10 + (s[j] - '0'), 9999);
    if (j == start) break;
    column = value;
    if (numbers == 0 && (j >= s.size() || s[j] != ';')) break;
    if (numbers == 0) ++j;
  }
  if (numbers == 2 && j < s.size() && s[j] == 'R') return j + 1;
  unfinished = j >= s.size();
  return 0;
}

} // namespace

std::optional<bool> take_answer(std::string &input) {
  for (size_t i = input.find('\033'); i != std::string::npos; i = input.find('\033', i + 1)) {
    int column = 0;
    bool unfinished = false;
    size_t end = answer_end(input, i, column, unfinished);
    if (end) {
      input.erase(i, end - i);
      return column >= 3;
    }
    if (unfinished) {
      input.erase(i);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<bool> ask(int input, int output, int limit_ms, std::string &typed) {
  using Clock = std::chrono::steady_clock;
  std::string question = QUESTION;
  if (write(output, question.data(), question.size()) != static_cast<ssize_t>(question.size()))
    return std::nullopt;
  auto deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
  std::string received;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    struct pollfd p = {input, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[256];
    ssize_t n = read(input, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    received.append(buffer, static_cast<size_t>(n));
    std::string rest = received;
    if (auto wide = take_answer(rest)) {
      typed = rest;
      return wide;
    }
  }
  take_answer(received); // an answer cut short by the limit is no key
  typed = received;
  return std::nullopt;
}

} // namespace ambiguous_width

namespace {

// The longest key sequence that ncurses knows at the start of text: its key code, and its length.
int known_key(const std::string &text, size_t &length) {
  for (length = std::min<size_t>(text.size(), 16); length > 1; --length)
    if (int code = key_defined(text.substr(0, length).c_str()); code > 0) return code;
  length = 1;
  return 0;
}

// Keys typed while the program waited for the answer go back to ncurses' input, last first (it
// returns them in reverse order of their giving back); ncurses decodes no key that is given back
// as bytes, so a key's sequence goes back as its key code.
void give_back(const std::string &typed) {
  std::vector<int> keys;
  for (size_t i = 0; i < typed.size();) {
    size_t length = 1;
    int code = typed[i] == '\033' ? known_key(typed.substr(i), length) : 0;
    keys.push_back(code ? code : static_cast<unsigned char>(typed[i]));
    i += length;
  }
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) ungetch(*key);
}

// An answer that comes after the wait is over (over a slow connection, or to the question asked
// again by Ctrl-L) comes as a key: the two answers the question can get are defined as keys of
// their own, where the terminal's entry does not already name them (xterm's names them Shift+F3
// and Alt+F3, which the program does not use).
constexpr int NARROW_ANSWER = 0x3FFE, WIDE_ANSWER = 0x3FFF;
int answer_key(const char *answer, int code) {
  int defined = key_defined(answer);
  if (defined > 0) return defined;
  define_key(answer, code);
  return code;
}

} // namespace

bool TerminalDevice::asks_ambiguous_width() const {
  return form_.codeset == cp932::Codeset::Utf8 && renderer_ && !cp932::ambiguous_setting();
}

// Asked only where the program draws (ncurses would place the characters by its own widths) and
// in UTF-8 (EUC-JP and Shift-JIS terminals draw every double-byte character wide).
void TerminalDevice::take_ambiguous_width() {
  if (form_.codeset != cp932::Codeset::Utf8 || !renderer_) return;
  if (auto setting = cp932::ambiguous_setting()) {
    form_.wide_ambiguous = *setting;
    return;
  }
  narrow_answer_ = answer_key("\033[1;2R", NARROW_ANSWER);
  wide_answer_ = answer_key("\033[1;3R", WIDE_ANSWER);
  std::string typed;
  auto wide = ambiguous_width::ask(STDIN_FILENO, STDOUT_FILENO, 100, typed);
  form_.wide_ambiguous = wide.value_or(false);
  width_question_open_ = !wide;
  write_to_terminal(ambiguous_width::ERASE);
  renderer_->cleared(terminal_lines_, terminal_columns_);
  give_back(typed);
}

// The question again, its answer left to come as a key; the screen is sent whole after it.
void TerminalDevice::ask_ambiguous_width_again() {
  if (!asks_ambiguous_width()) return;
  write_to_terminal(ambiguous_width::QUESTION);
  width_question_open_ = true;
}

bool TerminalDevice::take_width_answer(int key) {
  if (!width_question_open_ || (key != narrow_answer_ && key != wide_answer_)) return false;
  width_question_open_ = false;
  bool wide = key == wide_answer_;
  if (wide != form_.wide_ambiguous) {
    form_.wide_ambiguous = wide;
    changed_.assign(changed_.size(), true);
    send_whole_screen();
  }
  return true;
}
