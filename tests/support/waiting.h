// Bounded waits of the end-to-end tests: a condition polled until it holds, and the turns of keys
// typed into the real program, each key sent once the program has read the one before and waits
// for the next (seen in /proc: the bytes the process has read, the system call it is blocked in).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <sys/types.h>

// Polls the condition until it holds (true) or the timeout has passed (false).
bool wait_until(const std::function<bool()> &condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(10),
                std::chrono::milliseconds interval = std::chrono::milliseconds(5));

// The worksheet discards keys typed ahead of a command key, so a key sent before the program has
// read the one before can be lost; a sleep long enough for a loaded machine makes a long test.
// Instead a key waits for its turn: the program has read something since the last key was sent
// and is blocked in its wait for a key: ppoll on the terminal with no time limit, or with one
// (a message that a key ends) for longer than the escape delay, which is such a wait too. A
// message's fixed pause, writing the screen or a child's run is none.
class KeyTurns {
public:
  // Waits until the reader (asked again at each look, as a child such as the screen tool may
  // stand in for it a while) has taken the keys sent and waits for the next; meanwhile runs at
  // each look (a runner that must keep reading the program's output). False on timeout. Where
  // the system hides another process's system call (a hardened ptrace scope), it allows the key
  // a fixed 150 ms instead.
  bool wait_for_turn(const std::function<pid_t()> &reader,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10),
                     const std::function<void()> &meanwhile = {});
  // Just before a key is sent to the reader.
  void sending(pid_t reader);

private:
  pid_t sent_to_ = 0;
  long long read_before_ = 0;
  std::optional<std::chrono::steady_clock::time_point> timed_since_; // in a timed key wait
  long long timed_sleeps_ = 0;
};
