// The real build/mta on a pseudo-terminal (80 x 25 unless told), for what tmux cannot show: the
// bytes it sends (in any character set), keys sent as bytes, and a terminal of a chosen kind behind
// it (the terminal model, ambiguous-width characters narrow or wide) that answers its cursor
// position requests, or one that never answers; keys sent each in its turn.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <vector>

#include "tests/support/terminal_model.h"
#include "tests/support/waiting.h"

struct PtyOptions {
  std::vector<std::string> arguments;
  int lines = 25, columns = 80; // the window's size (the terminal model keeps at most 200 lines)
  // Set in the environment (LC_ALL, LANG and MTA_AMBIGUOUS are removed first unless given here).
  std::map<std::string, std::string> environment;
  std::map<std::string, std::string> files; // written into the directory first
  std::map<int, rlim_t> limits;             // resource limits the program starts under
  std::string start_in;         // a directory below the run's directory to start in (made first)
  bool answers = true;          // the terminal answers cursor position requests
  int answer_delay_ms = 0;      // so long after the request (a slow connection)
  int unanswered_questions = 0; // the first questions get no answer (lost on the way)
  bool wide_ambiguous = false;  // the terminal draws ambiguous-width characters wide
  // Sent at the first cursor position request, before the answer (keys typed meanwhile).
  std::string typed_at_question;
};

class PtyRun {
public:
  explicit PtyRun(PtyOptions options);
  ~PtyRun();
  PtyRun(const PtyRun &) = delete;
  PtyRun &operator=(const PtyRun &) = delete;

  const std::filesystem::path &directory() const { return directory_; }
  // Everything the program sent so far, and the terminal that showed it.
  const std::string &output() const { return output_; }
  const TerminalModel &terminal() const { return terminal_; }
  // Reads until the bytes are in the output (true) or timeout_ms pass with no sign of them.
  bool wait_for(const std::string &bytes, int timeout_ms = 5000);
  // Reads until the program has taken the keys sent and waits for the next (see KeyTurns), and
  // everything it wrote is in the output; false on timeout.
  bool wait_for_turn(int timeout_ms = 5000);
  // Sends the bytes at once, as a terminal passes on what is typed (or answers).
  void send(const std::string &bytes);
  // Sends the bytes of one key once the program waits for it.
  void press(const std::string &bytes);
  // Waits for the program's end (at most timeout_ms) and gives its exit code, -1 if none; the
  // terminal reads what the program sends meanwhile unless told not to (one that stopped reading).
  int wait_exit(int timeout_ms = 5000, bool reading = true);
  // The signal that ended the program (after wait_exit), 0 if none did.
  int ending_signal() const;
  // Whether the terminal's modes are those it had before the program started.
  bool modes_as_at_start() const;
  pid_t pid() const { return pid_; }
  // What the program wrote on standard error.
  std::string standard_error() const;
  int questions() const { return questions_; }

private:
  bool read_some(int timeout_ms);
  void read_what_came();

  PtyOptions options_;
  std::filesystem::path directory_;
  pid_t pid_ = -1;
  int master_ = -1;
  int status_ = 0;
  struct termios modes_at_start_ {};
  std::string output_;
  size_t scanned_ = 0;
  int questions_ = 0;
  TerminalModel terminal_;
  KeyTurns turns_;
};
