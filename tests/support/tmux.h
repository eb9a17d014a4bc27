// A small driver for end-to-end tests of the real build/mta in tmux: a detached session of a
// given size on a tmux server of its own (its socket in the session's temporary directory),
// running mta in that directory with a chosen environment, keys sent by tmux's names, the pane
// captured as text, bounded waits for a text, for the program's turn to take a key or for its
// end, the exit code and the terminal modes (stty -g) from before and after.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/waiting.h"

struct TmuxOptions {
  int width = 80;
  int height = 25;
  // The arguments after the program name, as written on a shell command line.
  std::string arguments;
  // Added to the environment (MDELAY=0 is there unless overridden).
  std::map<std::string, std::string> environment;
  // The program to run; MTA_BINARY when empty.
  std::string program;
  // Files written into the directory before the program starts: name and bytes.
  std::map<std::string, std::string> files;
};

class TmuxSession {
public:
  // Whether tmux can be run here (tests skip themselves otherwise).
  static bool available();

  explicit TmuxSession(TmuxOptions options = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession &) = delete;
  TmuxSession &operator=(const TmuxSession &) = delete;

  // The temporary directory that is the program's current directory (and drive A: when
  // MTA_DRIVES is not given).
  const std::filesystem::path &directory() const { return directory_; }

  // Sends keys by tmux's names ("Escape", "Enter", "Right", "F10", "C-c", "q"), one send-keys
  // call each, the next once the program has taken the one before or 60 ms have passed (well past
  // the escape delay, so that a key name followed by a letter is never read as Alt+letter, also
  // where the keys go to a shell or a stopped program).
  void send_keys(std::initializer_list<std::string> keys);
  // Sends text literally (UTF-8).
  void send_text(const std::string &text);
  // A key by its tmux name, or text literally, once the program waits for it (see KeyTurns); for
  // a program that takes every key, as the worksheet's command keys need.
  void press(const std::string &key);
  void type_text(const std::string &text);
  // Waits until the program has taken the keys sent so far and waits for the next.
  bool wait_for_turn(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // The pane's lines (1-based in line()), trailing blanks removed.
  std::vector<std::string> screen() const;
  std::string line(int n) const;
  // The pane's line n with its attributes as SGR escape sequences (capture-pane -e).
  std::string line_with_attributes(int n) const;
  // The whole pane, its attributes as SGR escape sequences.
  std::string screen_with_attributes() const;
  // The whole pane for failure messages.
  std::string dump() const;

  // Polls the pane until the text appears somewhere on it (or on the given line); false on
  // timeout.
  bool wait_for(const std::string &text, int line = 0,
                std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Polls until the condition holds; false on timeout.
  bool wait_until(const std::function<bool()> &condition,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Waits until the program has ended; its exit code, or nothing on timeout.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Gives the pane a new size, as a user resizing the terminal window, and returns once the
  // program's terminal has it.
  void resize(int width, int height);

  // tmux's view of the pane.
  int cursor_column() const; // 1-based
  int cursor_line() const;   // 1-based
  bool cursor_visible() const;
  struct Cursor {
    int line, column; // 1-based
    bool visible;
  };
  Cursor cursor() const; // the three in one question
  bool alternate_screen() const;

  // The pane's terminal device, for another process to write on.
  std::string pane_tty() const;
  // The pid of the running program (a child of the pane's shell), or 0.
  int program_pid() const;
  // The process that reads the keys: the last of the pane's line of descendants (the program
  // itself, a program that a shell in the pane runs, or a child the program runs meanwhile).
  int reader_pid() const;
  // A child of the process (the first found), not counting the pane's closing sleep; or 0.
  static int child_of(int pid);
  // What the program wrote on standard error (after it ended).
  std::string standard_error() const;
  // stty -g of the terminal before the program started and after it ended.
  std::string modes_before() const;
  std::string modes_after() const;

private:
  std::string tmux(const std::string &arguments) const;
  std::string query(const std::string &format) const;
  std::string read_text(const std::string &name) const;
  void send(const std::string &flags, const std::string &keys);

  std::string socket_;
  std::string name_;
  std::filesystem::path directory_;
  mutable int pane_pid_ = 0;
  KeyTurns turns_;
};

// Skips the test when tmux is not installed.
#define REQUIRE_TMUX()                                                                             \
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed"

// One key at a time, each once the program has taken the one before and waits for the next: the
// worksheet discards keys typed ahead of a command key.
void type_slowly(TmuxSession &mta, std::initializer_list<std::string> keys);

// A file's bytes, and a file made of them.
std::string read_file(const std::filesystem::path &path);
void write_file(const std::filesystem::path &path, const std::string &bytes);
