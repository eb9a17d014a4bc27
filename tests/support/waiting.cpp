// The polled waits and the key turns, read from /proc/PID/io and /proc/PID/syscall.
#include "tests/support/waiting.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::string proc_file(pid_t pid, const char *name) {
  return "/proc/" + std::to_string(pid) + "/" + name;
}

// A "name: value" field of a /proc file, -1 where it cannot be seen.
long long proc_field(pid_t pid, const char *file, const std::string &name) {
  std::ifstream in(proc_file(pid, file));
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(name + ":")) return std::atoll(line.c_str() + name.size() + 1);
  return -1;
}

// The bytes the process has read so far.
long long bytes_read(pid_t pid) { return proc_field(pid, "io", "rchar"); }
// How often it has gone to sleep: the same count over two looks means it slept all along.
long long sleeps(pid_t pid) { return proc_field(pid, "status", "voluntary_ctxt_switches"); }

enum class Blocked { InKeyWait, InTimedKeyWait, Elsewhere, Unseen };

// /proc/PID/syscall: the call's number and arguments while it is blocked, "running" otherwise.
// The key waits are ppoll, with a null time limit (its third argument) or with one.
Blocked where_blocked(pid_t pid) {
  std::ifstream call(proc_file(pid, "syscall"));
  std::string number, fds, count, time_limit;
  if (!(call >> number)) return Blocked::Unseen;
  if (!(call >> fds >> count >> time_limit) || number != std::to_string(SYS_ppoll))
    return Blocked::Elsewhere;
  return time_limit == "0x0" ? Blocked::InKeyWait : Blocked::InTimedKeyWait;
}

// Longer than the escape delay (25 ms), within which a key after Esc would be read as Alt+key.
constexpr auto PAST_THE_ESCAPE_DELAY = 60ms;

} // namespace

bool wait_until(const std::function<bool()> &condition, std::chrono::milliseconds timeout,
                std::chrono::milliseconds interval) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

bool KeyTurns::wait_for_turn(const std::function<pid_t()> &reader,
                             std::chrono::milliseconds timeout,
                             const std::function<void()> &meanwhile) {
  return wait_until(
      [&] {
        if (meanwhile) meanwhile();
        pid_t pid = reader();
        if (pid <= 0) return false;
        long long read = bytes_read(pid);
        Blocked blocked = where_blocked(pid);
        if (read < 0 || blocked == Blocked::Unseen) {
          std::this_thread::sleep_for(150ms);
          return true;
        }
        if (pid == sent_to_ && read <= read_before_) return false;
        if (blocked != Blocked::InTimedKeyWait) timed_since_.reset();
        if (blocked != Blocked::InTimedKeyWait) return blocked == Blocked::InKeyWait;
        // A wait with a time limit that a key ends (a message standing a while), once it has
        // lasted past the escape delay's, which is one too.
        auto now = std::chrono::steady_clock::now();
        if (!timed_since_ || sleeps(pid) != timed_sleeps_) {
          timed_since_ = now;
          timed_sleeps_ = sleeps(pid);
        }
        return now - *timed_since_ >= PAST_THE_ESCAPE_DELAY;
      },
      timeout, 1ms);
}

void KeyTurns::sending(pid_t reader) {
  sent_to_ = reader;
  read_before_ = bytes_read(reader);
}
