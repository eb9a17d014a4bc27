// The pseudo-terminal runner: fork, exec of build/mta on the terminal side, and a reader that
// feeds the terminal model and answers ESC [ 6 n with the model's cursor position.
#include "tests/support/pty_run.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// sizeof counts the closing NUL too: 5 for a sequence of 4 bytes, hence the - 1 and - 2 in
// read_some.
constexpr char QUESTION[] = "\033[6n";

// A name that is its own 8.3 name (MTAK3X9Q): the program's DOS path of a file there then stays
// the same while other runs' directories come and go beside it, where an alias (MTA-PT~7) could
// come to name another run's directory.
fs::path make_directory() {
  char pattern[] = "/tmp/mtaXXXXXX";
  return mkdtemp(pattern);
}

} // namespace

PtyRun::PtyRun(PtyOptions options)
    : options_(std::move(options)), directory_(make_directory()),
      terminal_(std::min(options_.lines, 200), options_.columns, options_.wide_ambiguous) {
  for (const auto &[name, bytes] : options_.files)
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
  if (!options_.start_in.empty()) fs::create_directories(directory_ / options_.start_in);
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(options_.lines);
  size.ws_col = static_cast<unsigned short>(options_.columns);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
  tcgetattr(slave, &modes_at_start_);
  pid_ = fork();
  if (pid_ == 0) {
    setsid();
    struct rlimit no_core {}; // a signal test that ends the program leaves no core behind
    setrlimit(RLIMIT_CORE, &no_core);
    for (const auto &[resource, value] : options_.limits) {
      struct rlimit limit = {value, value};
      setrlimit(static_cast<__rlimit_resource>(resource), &limit);
    }
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    int err = open((directory_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    close(master_);
    if (chdir((directory_ / options_.start_in).c_str()) != 0) _exit(127);
    for (const char *name :
         {"LC_ALL", "LC_CTYPE", "LANG", "MTA_AMBIGUOUS", "MTA_DRIVES", "LINES", "COLUMNS"})
      unsetenv(name);
    setenv("TERM", "xterm-256color", 1);
    setenv("MDELAY", "0", 1);
    for (const auto &[name, value] : options_.environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char *> argv{const_cast<char *>(MTA_BINARY)};
    for (auto &a : options_.arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(MTA_BINARY, argv.data());
    _exit(127);
  }
  close(slave);
}

PtyRun::~PtyRun() {
  // A result of 0 means still running; after wait_exit has collected the program, pid_ is -1 and
  // this is skipped.
  if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  fs::remove_all(directory_);
}

// One read, fed to the terminal; each whole question seen is answered as the terminal would.
bool PtyRun::read_some(int timeout_ms) {
  struct pollfd p = {master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<size_t>(n));
  for (size_t at; (at = output_.find(QUESTION, scanned_)) != std::string::npos;) {
    // The text before the question goes in first, so that the answer gives the cursor as it stood
    // when the program asked. With "ab" and then a question, 2 bytes are fed and scanned_ moves on
    // by 6.
    terminal_.feed(output_.substr(scanned_, at - scanned_));
    scanned_ = at + sizeof QUESTION - 1;
    if (questions_++ == 0) send(options_.typed_at_question);
    std::this_thread::sleep_for(std::chrono::milliseconds(options_.answer_delay_ms));
    // questions_ already includes this one: with unanswered_questions at 2, the third is the first
    // to get an answer.
    if (options_.answers && questions_ > options_.unanswered_questions)
      send("\033[" + std::to_string(terminal_.cursor_line()) + ";" +
           std::to_string(terminal_.cursor_column()) + "R");
  }
  size_t end = output_.size(); // a question cut in two by the read waits for its rest
  // Tries the longest beginning first, 3 bytes down to 1. Output ending in ESC [ matches at k = 2;
  // those two bytes stay unscanned, and the next read's search starts at them.
  for (size_t k = sizeof QUESTION - 2; k >= 1; --k)
    if (end - scanned_ >= k && output_.compare(end - k, k, QUESTION, k) == 0) {
      end -= k;
      break;
    }
  terminal_.feed(output_.substr(scanned_, end - scanned_));
  scanned_ = end;
  return true;
}

// Searches the whole output from the start, so bytes that came before the call count as well.
bool PtyRun::wait_for(const std::string &bytes, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (output_.find(bytes) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    read_some(static_cast<int>(left.count()));
  }
  return true;
}

void PtyRun::read_what_came() {
  while (read_some(0)) {}
}

bool PtyRun::wait_for_turn(int timeout_ms) {
  bool turn = turns_.wait_for_turn([&] { return pid_; }, std::chrono::milliseconds(timeout_ms),
                                   [&] { read_what_came(); });
  // Picks up what was written between the callback's last read and the program's turn.
  read_what_came();
  return turn;
}

void PtyRun::send(const std::string &bytes) {
  if (bytes.empty()) return;
  // Told before the write, so that the program cannot take the bytes before turns_ knows of them.
  turns_.sending(pid_);
  if (write(master_, bytes.data(), bytes.size()) < 0) return;
}

void PtyRun::press(const std::string &bytes) {
  wait_for_turn();
  send(bytes);
}

int PtyRun::wait_exit(int timeout_ms, bool reading) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    if (reading)
      read_some(20);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  read_what_came();
  pid_ = -1;
  status_ = status;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int PtyRun::ending_signal() const { return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

// On Linux the master side reads the modes of the terminal side.
bool PtyRun::modes_as_at_start() const {
  struct termios now {};
  if (tcgetattr(master_, &now) != 0) return false;
  const struct termios &was = modes_at_start_;
  return now.c_iflag == was.c_iflag && now.c_oflag == was.c_oflag && now.c_lflag == was.c_lflag &&
         now.c_cflag == was.c_cflag &&
         std::equal(std::begin(now.c_cc), std::end(now.c_cc), std::begin(was.c_cc));
}

std::string PtyRun::standard_error() const {
  std::ifstream in(directory_ / "stderr.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
