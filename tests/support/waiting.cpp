// The polled waits and the key turns, read from /proc/PID/io and /proc/PID/syscall.
#include "tests/support/waiting.h"

#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::string proc_file(pid_t pid, const char *name) {
  return "/proc/" + std::to_string(pid) + "/" + name;
}

// The bytes the process has read so far (rchar), -1 where it cannot be seen.
long long bytes_read(pid_t pid) {
  std::ifstream io(proc_file(pid, "io"));
  for (std::string field; io >> field;) {
    long long value = 0;
    if (!(io >> value)) break;
    if (field == "rchar:") return value;
  }
  return -1;
}

enum class Blocked { InKeyWait, Elsewhere, Unseen };

// /proc/PID/syscall: the call's number and arguments while it is blocked, "running" otherwise;
// the key wait is ppoll with a null time limit, its third argument.
Blocked where_blocked(pid_t pid) {
  std::ifstream call(proc_file(pid, "syscall"));
  std::string number, fds, count, time_limit;
  if (!(call >> number)) return Blocked::Unseen;
  if (!(call >> fds >> count >> time_limit)) return Blocked::Elsewhere;
  return number == std::to_string(SYS_ppoll) && time_limit == "0x0" ? Blocked::InKeyWait
                                                                    : Blocked::Elsewhere;
}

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
        return blocked == Blocked::InKeyWait;
      },
      timeout, 1ms);
}

void KeyTurns::sending(pid_t reader) {
  sent_to_ = reader;
  read_before_ = bytes_read(reader);
}
