// Headless scenarios: the real start-up and main loop on the virtual console, with scripted keys,
// a test host (its environment and faults set by the test) and a temporary directory that is
// drive A: and the start-up directory.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/scripted_keyboard.h"
#include "console/virtual_console.h"
#include "dos/fatal.h"
#include "dos/host.h"
#include "tests/support/temporary_directory.h"

// The host with an environment of its own and faults on demand.
class TestHost : public Host {
public:
  std::map<std::string, std::string> env;
  std::string start_directory;

  // Faults: an errno (positive) that the next matching calls fail with; 0 for none.
  int fail_open = 0;
  int fail_create = 0; // the drive's directories take no new file (XDG_STATE_HOME still does)
  int fail_write = 0;
  int fail_close = 0;
  int fail_rename = 0;
  int fail_sync = 0;    // flushing a file to the disk
  int fail_unnamed = 0; // a file system without unnamed files (O_TMPFILE)
  int fail_chown = 0;   // a new file cannot be given another owner or group
  // A signal raised once that many bytes were written; the rest of the write follows if the
  // process lives on.
  int signal_in_write = 0;
  long signal_after_bytes = 0;
  // The write and flush faults and the signal only for the file written over itself (not its
  // backup).
  bool faults_in_place_only = false;
  // Directories (host paths) that cannot be read, as without the read permission (which root
  // has anyway): probing or listing them fails with EACCES.
  std::vector<std::filesystem::path> unreadable_directories;
  // Directories too large for the memory left: listing them throws std::bad_alloc.
  std::vector<std::filesystem::path> directories_too_large;
  long write_budget = -1; // bytes that writes may still take before they fail with ENOSPC
  int writes_before_failure = -1;
  long read_calls = 0; // reads asked for, and the bytes they returned
  long bytes_read = 0;
  long listings = 0;          // directories read (list_directory and list_names)
  long stats = 0;             // entries examined
  int64_t clock_ahead_ns = 0; // how far the host's clock runs ahead of the file times
  std::string last_command;   // what run_command was asked to run (shell and command)
  int command_status = 0;
  bool run_real_commands = false;

  int open_read(const std::string &path) override;
  int create_new(const std::string &path) override;
  int create_unnamed(const std::string &directory) override;
  int open_in_place(const std::string &path) override;
  int copy_attributes(int fd, const HostEntry &model) override;
  ssize_t read(int fd, void *buffer, size_t count) override;
  ssize_t write(int fd, const void *buffer, size_t count) override;
  int close(int fd) override;
  int rename(const std::string &from, const std::string &to) override;
  int sync(int fd) override;
  int stat(const std::string &path, HostEntry &entry) override;
  int list_directory(const std::string &path, std::vector<HostEntry> &entries) override;
  int list_names(const std::string &path, std::vector<HostEntry> &entries) override;
  int probe_directory(const std::string &path) override;
  int run_command(const std::string &shell, const std::string &command) override;
  std::string current_directory() override { return start_directory; }
  int64_t clock_ns() override { return Host::clock_ns() + clock_ahead_ns; }
  const char *environment(const char *name) override;

private:
  bool unreadable(const std::string &path) const;
  bool too_large(const std::string &path) const;
  bool faulty(int fd) const { return !faults_in_place_only || fd == in_place_fd_; }
  int in_place_fd_ = -1;
  long bytes_to_signal_ = 0;
};

class Scenario {
public:
  explicit Scenario(int lines = 25);
  ~Scenario();

  // The temporary directory (drive A:'s root unless the test maps drives itself).
  const std::filesystem::path &root() const { return root_; }
  // XDG_STATE_HOME: a temporary directory apart from the drive, where backups go.
  const std::filesystem::path &state_home() const { return state_home_.path; }
  // Writes a file below the root (creating directories), bytes as given.
  void write_file(const std::string &relative, std::string_view bytes);
  std::string read_file(const std::string &relative) const;
  bool exists(const std::string &relative) const;

  // Runs the program until the script is used up or the program ends. Returns the exit code,
  // or -1 when the script ran out first.
  int run(std::string_view script, std::string_view command_line = "");

  // Screen line n as UTF-8, its attributes ('#' highlighted), its Shift-JIS bytes.
  std::string line(int n) const { return console.text(n); }
  std::string attrs(int n) const { return console.attributes(n); }
  std::string bytes(int n) const { return console.bytes(n); }
  std::string message_line() const { return line(console.lines() - 1); }
  // The window line of the cell cursor: the one whose row number is not highlighted; 0 if none.
  int cell_cursor_line() const;
  std::string screen() const { return console.dump(); }

  VirtualConsole console;
  ScriptedKeyboard keys;
  TestHost host;
  bool fatal = false;
  std::string fatal_text;

private:
  ThrowingFatalStops headless_;
  std::filesystem::path root_;
  TemporaryDirectory state_home_{"mta-state"};
};

// Trailing blanks removed, for comparing screen lines.
std::string rtrim(std::string text);
