// The headless scenario harness.
#include "tests/support/scenario.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <fstream>
#include <new>
#include <sstream>

#include "app/program.h"
#include "dos/dos_entries.h"
#include "dos/fatal.h"

// The fail_ fields hold positive errno values and are returned negated, before the real host is
// touched; zero lets the call through.
int TestHost::open_read(const std::string &path) {
  if (fail_open) return -fail_open;
  return Host::open_read(path);
}

int TestHost::create_new(const std::string &path) {
  // Files below the state directory are still created under fail_create. The added slash keeps a
  // sibling out: with /x/state, /x/state/log passes but /x/state2/log fails.
  auto state = env.find("XDG_STATE_HOME");
  if (fail_create && (state == env.end() || path.rfind(state->second + "/", 0) != 0))
    return -fail_create;
  return Host::create_new(path);
}

int TestHost::create_unnamed(const std::string &directory) {
  // No exemption for the state directory here. fail_unnamed alone leaves create_new working.
  if (fail_create) return -fail_create;
  if (fail_unnamed) return -fail_unnamed;
  return Host::create_unnamed(directory);
}

int TestHost::open_in_place(const std::string &path) {
  in_place_fd_ = Host::open_in_place(path);
  return in_place_fd_;
}

int TestHost::copy_attributes(int fd, const HostEntry &model) {
  HostEntry self;
  Host::stat_handle(fd, self);
  // Only a real change of owner or group is refused; a file that already has the model's goes
  // through.
  if (fail_chown && (self.owner != model.owner || self.group != model.group)) return -fail_chown;
  return Host::copy_attributes(fd, model);
}

ssize_t TestHost::read(int fd, void *buffer, size_t count) {
  ssize_t n = Host::read(fd, buffer, count);
  ++read_calls;
  if (n > 0) bytes_read += n;
  return n;
}

ssize_t TestHost::write(int fd, const void *buffer, size_t count) {
  if (!faulty(fd)) return Host::write(fd, buffer, count);
  // Counts down once per write and fails a single one: with 2, two writes pass, the third fails,
  // and later ones pass because the counter is then negative.
  if (fail_write && writes_before_failure-- == 0) return -fail_write;
  if (signal_in_write) {
    long remaining = signal_after_bytes - bytes_to_signal_;
    // With signal_after_bytes 10 and writes of 6 bytes, the second has 4 remaining: 4 bytes go
    // out, the signal is raised, then the other 2 follow. A write that ends exactly at the mark
    // leaves the signal to the next one, before its first byte.
    if (remaining >= 0 && static_cast<size_t>(remaining) < count) {
      ssize_t n = Host::write(fd, buffer, static_cast<size_t>(remaining));
      raise(signal_in_write);
      // Cleared so that the signal comes once.
      signal_in_write = 0;
      if (n < 0) return n;
      size_t written = static_cast<size_t>(n);
      ssize_t rest = Host::write(fd, static_cast<const char *>(buffer) + written, count - written);
      return rest < 0 ? rest : n + rest;
    }
    bytes_to_signal_ += static_cast<long>(count);
  }
  // A negative budget means no limit. A budget of 5 turns a write of 8 into a short write of 5,
  // and the next gets ENOSPC.
  if (write_budget >= 0) {
    if (write_budget == 0) return -ENOSPC;
    size_t n = std::min<size_t>(count, static_cast<size_t>(write_budget));
    write_budget -= static_cast<long>(n);
    return Host::write(fd, buffer, n);
  }
  return Host::write(fd, buffer, count);
}

int TestHost::close(int fd) {
  // The descriptor is really closed even when a failure is reported, so none leaks.
  int result = Host::close(fd);
  return fail_close ? -fail_close : result;
}

int TestHost::rename(const std::string &from, const std::string &to) {
  if (fail_rename) return -fail_rename;
  return Host::rename(from, to);
}

int TestHost::sync(int fd) {
  if (fail_sync && faulty(fd)) return -fail_sync;
  return Host::sync(fd);
}

int TestHost::stat(const std::string &path, HostEntry &entry) {
  ++stats;
  return Host::stat(path, entry);
}

namespace {

// Compares paths by their text alone, without resolving links. A directory listed as /a/b matches
// both /a/b and /a/b/, since normalising keeps a trailing slash.
bool is_one_of(const std::string &path, const std::vector<std::filesystem::path> &directories) {
  std::filesystem::path asked = std::filesystem::path(path).lexically_normal();
  for (const auto &directory : directories)
    if (asked.string() == directory.lexically_normal().string() ||
        asked == (directory / "").lexically_normal())
      return true;
  return false;
}

} // namespace

bool TestHost::unreadable(const std::string &path) const {
  return is_one_of(path, unreadable_directories);
}
bool TestHost::too_large(const std::string &path) const {
  return is_one_of(path, directories_too_large);
}

int TestHost::list_directory(const std::string &path, std::vector<HostEntry> &entries) {
  // Counted before the refusals, so failed listings count too.
  ++listings;
  if (unreadable(path)) return -EACCES;
  if (too_large(path)) throw std::bad_alloc();
  return Host::list_directory(path, entries);
}

int TestHost::list_names(const std::string &path, std::vector<HostEntry> &entries) {
  ++listings;
  if (unreadable(path)) return -EACCES;
  if (too_large(path)) throw std::bad_alloc();
  return Host::list_names(path, entries);
}

int TestHost::probe_directory(const std::string &path) {
  if (unreadable(path)) return -EACCES;
  return Host::probe_directory(path);
}

int TestHost::run_command(const std::string &shell, const std::string &command) {
  // Recorded even when the command isn't run and command_status stands in for its result.
  last_command = shell + " -c " + command;
  if (run_real_commands) return Host::run_command(shell, command);
  return command_status;
}

// Reads env alone: a variable set only in the test's own process counts as unset. The pointer
// lasts until that entry is changed or removed.
const char *TestHost::environment(const char *name) {
  auto it = env.find(name);
  return it == env.end() ? nullptr : it->second.c_str();
}

Scenario::Scenario(int lines) : console(lines) {
  std::setlocale(LC_ALL, "C.UTF-8");
  // mkdtemp writes the finished name into this array, so it can't be a constant.
  char pattern[] = "/tmp/mta-test-XXXXXX";
  root_ = mkdtemp(pattern);
  host.start_directory = root_.string();
  host.env["MDELAY"] = "0";
  host.env["MTA_DRIVES"] = "A=" + root_.string();
  host.env["XDG_STATE_HOME"] = state_home().string();
  forget_directory_views(); // a scenario is a run of its own, whatever host came before
}

Scenario::~Scenario() {
  std::error_code ec;
  // A test may have taken the owner's rights from the root, which would stop the removal. The
  // error code keeps the destructor from throwing.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(root_, ec);
}

void Scenario::write_file(const std::string &relative, std::string_view bytes) {
  auto path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Scenario::read_file(const std::string &relative) const {
  std::ifstream in(root_ / relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Scenario::exists(const std::string &relative) const {
  return std::filesystem::exists(root_ / relative);
}

// Gives the program's exit code, -1 when the keys ran out while it was still running, or 1 after a
// fatal stop. walk() calls it again with an empty script to go on with the keys left.
int Scenario::run(std::string_view script, std::string_view command_line) {
  keys.type(script);
  keys.on_resize = [](int lines, void *context) {
    static_cast<VirtualConsole *>(context)->resize(lines);
  };
  keys.resize_context = &console;
  try {
    return run_program(command_line, console, keys, host);
  } catch (const ScriptExhausted &) { return -1; } catch (const FatalStop &stop) {
    fatal = true;
    fatal_text = stop.what();
    return 1;
  }
}

std::string rtrim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Finds the first line whose attributes begin with three dots, from 2 to 23 on a 25-line console;
// 0 means none.
int Scenario::cell_cursor_line() const {
  for (int n = 2; n <= console.lines() - 2; ++n)
    if (attrs(n).substr(0, 3) == "...") return n;
  return 0;
}
