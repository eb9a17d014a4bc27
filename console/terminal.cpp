// Opening and closing the terminal, and the signals around it: the terminal modes are saved
// before ncurses starts and given back exactly at close, on every signal whose default action ends
// the process (which then ends by that signal, as it would have), while another program runs and
// while the program is stopped (SIGTSTP); when it continues (after SIGTSTP or SIGSTOP alike) its
// modes are set again and the screen sent again; the unambiguous key reports asked for at start
// are ended and asked for again with them. SIGINT never ends the program; SIGWINCH only
// marks a resize, and is let through only while the program waits for a key, so it never
// interrupts anything half-way. A terminal that hangs up without a SIGHUP (the program in a
// session of its own, or SIGHUP blocked) ends the program as SIGHUP does.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console/terminal_device.h"
#include "core/cp932.h"
#include "core/messages.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace {

// The signals the program handles for itself; their actions are given back at close.
constexpr int SIGNALS[] = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT};

// Every signal whose default action ends the process (the real-time signals too, below): each
// gives the terminal back, then ends the process by its default action, or goes on to the handler
// that was there before (a sanitizer's report of a fault). One that the program was started with
// ignored (nohup) stays ignored. SIGXFSZ is not one: the program ignores it, so that a file size
// limit is a write error.
constexpr int ENDING_SIGNALS[] = {
    SIGTERM,   SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPIPE,
    SIGIO,     SIGPWR, SIGSYS,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,    SIGSEGV,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

TerminalDevice *open_device = nullptr;
SCREEN *curses_screen = nullptr;
struct termios saved_modes;
struct termios program_modes; // as ncurses set them, for a continue after SIGSTOP
struct sigaction saved_actions[std::size(SIGNALS)];
sigset_t ending_caught; // the ending signals that have the handler
// The handlers that ending signals had before, for the few that had one.
struct ForeignAction {
  int signal;
  struct sigaction action;
};
ForeignAction foreign_actions[8];
size_t foreign_count = 0;
sigset_t saved_mask;
volatile sig_atomic_t resize_signalled = 0;
volatile sig_atomic_t terminal_taken = 0; // ncurses has the terminal (not closed, not suspended)
volatile sig_atomic_t continued = 0;      // stopped and continued since the screen was last sent

// What a signal handler sends to give the terminal back: attributes off, cursor shown, keypad
// off, the normal screen again. Prepared at start, as nothing may be allocated in a handler.
char restore_bytes[256];
size_t restore_length = 0;
size_t normal_screen_at = 0; // where the normal screen's part begins

// Unambiguous key reports, asked for where the program draws by itself: kitty's "disambiguate"
// flag pushed on its stack of keyboard modes, and xterm's modifyOtherKeys at level 2; terminals
// that know neither ignore both. They are asked for on the alternate screen and ended before the
// normal screen, as kitty keeps a stack for each, and ended once for each time asked, so that a
// mode pushed by the program that started this one stays.
constexpr char ASK_KEY_REPORTS[] = "\033[>1u\033[>4;2m";
constexpr char END_KEY_REPORTS[] = "\033[<u\033[>4m";
volatile sig_atomic_t key_reports_asked = 0;

// Signals blocked (or the mask before given back), so that the reports' state and what the
// terminal was told stay alike for the handlers.
void block_signals(bool block, sigset_t &previous) {
  sigset_t all;
  sigfillset(&all);
  if (block)
    sigprocmask(SIG_BLOCK, &all, &previous);
  else
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// How long a give-back from a signal may wait for a terminal that does not read (a stopped one,
// a full pty): then the rest of the bytes is dropped and the signal takes its course, so that
// TERM and HUP still end the program.
constexpr long RESTORE_DEADLINE_NS = 300'000'000;
struct timespec restore_deadline {};

void start_restore_deadline() {
  clock_gettime(CLOCK_MONOTONIC, &restore_deadline);
  restore_deadline.tv_nsec += RESTORE_DEADLINE_NS;
  restore_deadline.tv_sec += restore_deadline.tv_nsec / 1'000'000'000;
  restore_deadline.tv_nsec %= 1'000'000'000;
}

int restore_milliseconds_left() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  long long left = (restore_deadline.tv_sec - now.tv_sec) * 1000LL +
                   (restore_deadline.tv_nsec - now.tv_nsec) / 1'000'000;
  return left > 0 ? static_cast<int>(left) : 0;
}

// Writes on the terminal, made non-blocking by the give-back, each waiting for room until the
// deadline at most.
void send_from_handler(const char *bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(STDOUT_FILENO, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    int left = restore_milliseconds_left();
    if (left == 0) return;
    struct pollfd room = {STDOUT_FILENO, POLLOUT, 0};
    poll(&room, 1, left);
  }
}

void end_key_reports_from_handler() {
  if (!key_reports_asked) return;
  send_from_handler(END_KEY_REPORTS, sizeof END_KEY_REPORTS - 1);
  key_reports_asked = 0;
}

void set_key_reports(bool asked) {
  sigset_t previous;
  block_signals(true, previous);
  if (asked != static_cast<bool>(key_reports_asked)) {
    write_to_terminal(asked ? ASK_KEY_REPORTS : END_KEY_REPORTS);
    key_reports_asked = asked;
  }
  block_signals(false, previous);
}

void on_resize(int) { resize_signalled = 1; }
void on_interrupt(int) {}

// The one way the terminal is given back from a signal (an ending signal, a stop), and at a
// close that has no memory left for more: the restore bytes, then the modes it was found in.
// Only calls that are safe in a handler. Whatever the program asks of the terminal at start (a
// mode) puts its undo into the restore bytes (prepare_restore_bytes), so that it is undone here
// too; the key reports, asked for again after each stop and shell, are ended here, before the
// normal screen, when they are asked for.
//
// The writes are bounded (see RESTORE_DEADLINE_NS) and the modes set at once, not after the
// output drained, which a terminal that does not read would never let happen. The terminal's
// file flags, shared with the shell, are as they were afterwards.
void give_back_bounded() {
  int saved_errno = errno;
  int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
  start_restore_deadline();
  send_from_handler(restore_bytes, normal_screen_at);
  end_key_reports_from_handler();
  send_from_handler(restore_bytes + normal_screen_at, restore_length - normal_screen_at);
  tcsetattr(STDOUT_FILENO, TCSANOW, &saved_modes);
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
  errno = saved_errno;
}

void give_back_from_handler() {
  if (terminal_taken) give_back_bounded();
}

void take_back_from_handler() {
  if (!terminal_taken) return;
  tcsetattr(STDOUT_FILENO, TCSADRAIN, &program_modes);
  continued = 1;
}

// The action an ending signal had before the program took it: its default, or a handler.
void put_back_action(int sig) {
  for (size_t i = 0; i < foreign_count; ++i)
    if (foreign_actions[i].signal == sig) {
      sigaction(sig, &foreign_actions[i].action, nullptr);
      return;
    }
  signal(sig, SIG_DFL);
}

// Delivered again when the handler returns (a fault, when its instruction runs again): the program
// ends by the signal, with the status (and core dump) that its default action gives.
void on_ending_signal(int sig) {
  give_back_from_handler();
  put_back_action(sig);
  raise(sig);
}

void set_action(int sig, void (*handler)(int), struct sigaction *saved) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = handler;
  sigaction(sig, &action, saved);
}

void take_ending_signal(int sig) {
  struct sigaction was {};
  if (sigaction(sig, nullptr, &was) != 0) return;
  bool has_handler =
      (was.sa_flags & SA_SIGINFO) || (was.sa_handler != SIG_DFL && was.sa_handler != SIG_IGN);
  if (!has_handler && was.sa_handler != SIG_DFL) return; // ignored
  if (has_handler) {
    if (foreign_count == std::size(foreign_actions)) return;
    foreign_actions[foreign_count++] = {sig, was};
  }
  set_action(sig, on_ending_signal, nullptr);
  sigaddset(&ending_caught, sig);
}

// Raises sig with its default action, unblocked for the moment: whatever the default does
// (stop, end) happens here.
void raise_default(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  raise(sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// The terminal given back, then the process stopped as SIGTSTP stops it by default; it goes on
// here when continued (or at once where job control discards the stop).
void on_suspend(int sig) {
  int saved_errno = errno;
  give_back_from_handler();
  raise_default(sig); // stops here
  set_action(sig, on_suspend, nullptr);
  take_back_from_handler();
  errno = saved_errno;
}

void on_continue(int) {
  int saved_errno = errno;
  take_back_from_handler();
  errno = saved_errno;
}

void (*handler_of(int sig))(int) {
  switch (sig) {
  case SIGWINCH: return on_resize;
  case SIGINT: return on_interrupt;
  case SIGTSTP: return on_suspend;
  default: return on_continue;
  }
}

// Calls f with each ending signal: the table's, then the real-time ones.
template <typename F> void for_each_ending_signal(F f) {
  for (int sig : ENDING_SIGNALS) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

bool has_capability(const char *s) { return s && s != reinterpret_cast<const char *>(-1); }

// A terminfo string without its padding ($<...>); empty when the terminal lacks it.
std::string capability(const char *name) {
  const char *s = tigetstr(name);
  std::string text;
  if (!has_capability(s)) return text;
  for (; *s; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      while (*s && *s != '>') ++s;
      if (!*s) break;
      continue;
    }
    text += *s;
  }
  return text;
}

// Rewrites a capability in place (its storage belongs to ncurses) with a text no longer than it.
void shorten_capability(const char *name, const char *text) {
  char *s = tigetstr(name);
  if (has_capability(s) && std::strlen(s) >= std::strlen(text)) std::strcpy(s, text);
}

// The only attribute is reverse video and the alternate character set is never used, so on an
// ANSI terminal attributes change with ESC [ 7 m and ESC [ m alone, without the character-set
// resets and the other attributes that the usual entries send each time.
void economise_attribute_changes() {
  const char *reverse = tigetstr("rev");
  if (!has_capability(reverse) || std::strcmp(reverse, "\033[7m") != 0) return;
  shorten_capability("sgr", "\033[%?%p1%p3%|%t7%;m");
  shorten_capability("sgr0", "\033[m");
}

// The text without character-set switching: SO and SI, and the designations ESC ( x, ESC ) x,
// ESC * x and ESC + x but ESC ( B (ASCII as the first set, as it always is). The program draws
// no character of an alternate set, and a designation hurts where the terminal's sets carry the
// locale's characters: screen's and tmux's entries enable the line-drawing set with ESC ) 0, and
// under luit in an EUC-JP locale that set then takes the place of the double-byte one (りんご
// shown as $┘$⎽$4).
std::string without_charset_switching(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\016' || c == '\017') continue;
    if (c == '\033' && i + 2 < text.size() && std::strchr("()*+", text[i + 1]) &&
        text.compare(i, 3, "\033(B") != 0) {
      i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

// Every undo of what the program asks of the terminal is here: attributes off, cursor shown,
// keypad off, the normal screen again. A request added at start adds its undo to this list (it
// is sent at close, on every ending signal and at a stop).
void prepare_restore_bytes() {
  restore_length = 0;
  for (const char *name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    if (std::strcmp(name, "rmcup") == 0) normal_screen_at = restore_length;
    for (char c : without_charset_switching(capability(name)))
      if (restore_length < sizeof restore_bytes) restore_bytes[restore_length++] = c;
  }
}

// No character-set switching from ncurses either: the entries that enable, enter and leave the
// alternate set are emptied (sgr0 and sgr lose their SI and SO where the entry is ANSI and
// economise_attribute_changes shortens them).
void drop_charset_switching() {
  for (const char *name : {"enacs", "smacs", "rmacs"}) shorten_capability(name, "");
}

// ncurses keeps its start-up strings (enacs among them) until it first sends anything, which is
// when the keypad is switched on: that goes through a pipe, and its bytes on to the terminal
// without the character-set switching. Nothing in it works on the terminal's modes, which a pipe
// would not take; the few dozen bytes fit in the pipe.
void switch_keypad_on() {
  int pipe_ends[2];
  int terminal = dup(STDOUT_FILENO);
  if (terminal < 0 || pipe(pipe_ends) != 0) {
    if (terminal >= 0) ::close(terminal);
    keypad(stdscr, TRUE);
    return;
  }
  dup2(pipe_ends[1], STDOUT_FILENO);
  keypad(stdscr, TRUE);
  dup2(terminal, STDOUT_FILENO);
  ::close(terminal);
  ::close(pipe_ends[1]);
  std::string bytes;
  char buffer[512];
  for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<size_t>(n));
  ::close(pipe_ends[0]);
  write_to_terminal(without_charset_switching(bytes));
}

void block_resize_signal(bool block) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// Caught rather than ignored, so that a program started from here gets them at their defaults.
void install_signal_handlers() {
  sigprocmask(SIG_SETMASK, nullptr, &saved_mask);
  for (size_t i = 0; i < std::size(SIGNALS); ++i)
    set_action(SIGNALS[i], handler_of(SIGNALS[i]), &saved_actions[i]);
  sigemptyset(&ending_caught);
  foreign_count = 0;
  for_each_ending_signal(take_ending_signal);
  block_resize_signal(true);
}

void remove_signal_handlers() {
  for (size_t i = 0; i < std::size(SIGNALS); ++i) sigaction(SIGNALS[i], &saved_actions[i], nullptr);
  for_each_ending_signal([](int sig) {
    if (sigismember(&ending_caught, sig) == 1) put_back_action(sig);
  });
  sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
}

// Raw keys (Ctrl-C is a key), no echo, keypad keys decoded with a short escape delay, reads that
// never block (the keyboard waits in ppoll), and the hidden cursor left wherever it is. An update
// is not broken off for typed-ahead keys, so that it reaches the terminal in one write instead
// of a write and an input poll every few lines.
void set_input_and_output_modes() {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  switch_keypad_on();
  nodelay(stdscr, TRUE);
  leaveok(stdscr, TRUE);
  set_escdelay(ESCAPE_DELAY_MS);
  typeahead(-1);
}

// The value of an environment variable for the length of a call to ncurses, then as it was.
template <typename F> auto with_environment(const char *name, const std::string &value, F f) {
  const char *was = std::getenv(name);
  std::string saved = was ? was : "";
  setenv(name, value.c_str(), 1);
  auto result = f();
  if (was)
    setenv(name, saved.c_str(), 1);
  else
    unsetenv(name);
  return result;
}

// With the program's own renderer ncurses draws nothing: it sets the terminal's modes and decodes
// the keys. It is told that the terminal is one column wide, so that the three copies of the
// screen it keeps cost a few hundred bytes instead of a few hundred kilobytes; the program reads
// the real size from the kernel, and ncurses gets it only when it is to draw. It is told no more
// lines than the program uses either: a window of 32,768 lines or more is beyond what ncurses
// can hold, and fails as if the terminal type were unknown.
SCREEN *open_narrow_screen(int lines) {
  use_env(TRUE);
  return with_environment("LINES", std::to_string(curses_lines(lines)), [] {
    return with_environment("COLUMNS", "1", [] { return newterm(nullptr, stdout, stdin); });
  });
}

int from_environment(const char *name) {
  const char *text = std::getenv(name);
  return text ? std::atoi(text) : 0;
}

} // namespace

bool terminal_size(int &height, int &width) {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    height = size.ws_row;
    width = size.ws_col;
    return true;
  }
  height = from_environment("LINES");
  width = from_environment("COLUMNS");
  return height > 0 && width > 0;
}

bool take_resize_signal() {
  bool signalled = resize_signalled;
  resize_signalled = 0;
  return signalled;
}

bool take_continue_signal() {
  bool signalled = continued;
  continued = 0;
  return signalled;
}

// As SIGHUP ends the program, whether or not it is blocked.
[[noreturn]] void end_by_hang_up() {
  restore_terminal();
  raise_default(SIGHUP);
  _exit(128 + SIGHUP);
}

void wait_for_input_or_signal(int timeout_ms) {
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  sigdelset(&mask, SIGWINCH);
  struct timespec timeout = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  if (ppoll(&input, 1, timeout_ms < 0 ? nullptr : &timeout, &mask) > 0 &&
      (input.revents & (POLLHUP | POLLERR | POLLNVAL)))
    end_by_hang_up();
}

std::optional<TerminalCodes> own_drawing_codes() {
  if (capability("cup") != "\033[%i%p1%d;%p2%dH" || capability("rev") != "\033[7m" ||
      capability("sgr0").empty())
    return std::nullopt;
  TerminalCodes codes;
  codes.repeat = capability("rep") == "%p1%c\033[%p2%{1}%-%db";
  codes.column_address = capability("hpa") == "\033[%i%p1%dG";
  codes.line_address = capability("vpa") == "\033[%i%p1%dd";
  codes.clear_to_end = capability("el") == "\033[K";
  codes.reverse_index = capability("ri");
  codes.scroll_region = capability("csr") == "\033[%i%p1%d;%p2%dr" && capability("ind") == "\n" &&
                        !codes.reverse_index.empty();
  codes.stays_at_margin = tigetflag("xenl") > 0;
  codes.clear = capability("clear");
  if (codes.clear.empty()) codes.clear = "\033[H\033[2J";
  codes.hide_cursor = capability("civis");
  codes.show_cursor = capability("cnorm");
  return codes;
}

void write_to_terminal(const std::string &bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    ssize_t n = write(STDOUT_FILENO, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

TerminalDevice::TerminalDevice(cp932::Codeset codeset) : form_(cp932::form_of(codeset)) {}

TerminalDevice::~TerminalDevice() { close(); }

bool TerminalDevice::start(int lines, int columns, std::string &error) {
  tcgetattr(STDOUT_FILENO, &saved_modes);
  install_signal_handlers();
  curses_screen = open_narrow_screen(lines);
  if (!curses_screen) {
    remove_signal_handlers();
    const char *term = std::getenv("TERM");
    error = formatted(tr("unknown terminal type '%s'"), term ? term : "");
    return false;
  }
  // From here on close gives the terminal back, also when memory runs out before start is done.
  open_ = true;
  open_device = this;
  try {
    take_terminal(lines, columns);
  } catch (...) {
    close();
    throw;
  }
  return true;
}

// A signal from here on gives the terminal back: the modes at once, the restore bytes as soon as
// they are prepared.
void TerminalDevice::take_terminal(int lines, int columns) {
  set_term(curses_screen);
  restore_length = 0;
  program_modes = saved_modes;
  terminal_taken = 1;
  set_input_and_output_modes();
  define_modified_keys();
  economise_attribute_changes();
  drop_charset_switching();
  prepare_restore_bytes();
  if (auto codes = own_drawing_codes()) renderer_.emplace(std::move(*codes));
  if (!renderer_) resize_term(curses_lines(lines), curses_columns(columns));
  set_line_count(lines, columns);
  take_cleared_screen();
  take_ambiguous_width();
  tcgetattr(STDOUT_FILENO, &program_modes);
}

// ncurses clears the screen (and sets its modes again after a suspend), so that a refresh that it
// makes by itself later finds nothing to do; the renderer starts from the blank screen.
// The key reports are asked for here, once ncurses has the alternate screen.
void TerminalDevice::take_cleared_screen() {
  if (!renderer_) return;
  clearok(curscr, TRUE);
  wrefresh(stdscr);
  set_key_reports(true);
  renderer_->cleared(terminal_lines_, terminal_columns_);
}

void TerminalDevice::hand_over() {
  if (renderer_) write_to_terminal(renderer_->release());
  set_key_reports(false);
  endwin();
}

void TerminalDevice::close() {
  if (!open_) return;
  open_ = false;
  terminal_taken = 0;
  // Out of memory (the strings hand_over sends), the terminal is given back as a signal gives it:
  // close runs in the destructor too, which must not throw.
  if (!suspended_) {
    try {
      hand_over();
    } catch (const std::bad_alloc &) {
      give_back_bounded();
      endwin();
    }
  }
  delscreen(curses_screen);
  curses_screen = nullptr;
  tcsetattr(STDOUT_FILENO, TCSADRAIN, &saved_modes);
  remove_signal_handlers();
  open_device = nullptr;
}

void TerminalDevice::suspend() {
  if (!open_ || suspended_) return;
  terminal_taken = 0;
  hand_over();
  suspended_ = true;
  block_resize_signal(false);
}

void TerminalDevice::resume() {
  if (!open_ || !suspended_) return;
  block_resize_signal(true);
  suspended_ = false;
  terminal_taken = 1;
  send_whole_screen();
}

void TerminalDevice::send_whole_screen() {
  if (renderer_)
    take_cleared_screen();
  else
    clearok(curscr, TRUE);
  flush();
}

// Ctrl-L: the width question too, as its first answer may have come too late or been lost.
void TerminalDevice::repaint() {
  if (!open_ || suspended_) return;
  ask_ambiguous_width_again();
  send_whole_screen();
}

// The stop gave the terminal back behind ncurses' back: ncurses lets it go too, so that it takes
// it again (alternate screen, keypad) as after another program.
void TerminalDevice::take_back_after_stop() {
  if (!open_ || suspended_) return;
  hand_over();
  send_whole_screen();
}

void TerminalDevice::stop() {
  if (open_ && !suspended_) raise(SIGTSTP);
}

std::unique_ptr<Terminal> open_terminal(std::string &error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = tr("standard input and output must be a terminal");
    return nullptr;
  }
  int height = 0, width = 0;
  if (!terminal_size(height, width)) {
    error = tr("cannot read the size of the terminal");
    return nullptr;
  }
  if (!check_terminal_type(error)) return nullptr;
  if (width < SCREEN_WIDTH || height < MIN_SCREEN_LINES) {
    error = formatted(tr("the terminal has %d columns and %d lines; mta needs at least 80 columns "
                         "and 8 lines"),
                      width, height);
    return nullptr;
  }
  auto device = std::make_unique<TerminalDevice>(cp932::locale_codeset());
  if (!device->start(height, width, error)) return nullptr;
  return device;
}

void restore_terminal() {
  if (open_device) open_device->close();
}
