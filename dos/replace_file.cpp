// The atomic replace of a host file, the backups of writes in place, and the names of the new
// files: unpredictable, so that no other user can block a save by taking them first.
#include "dos/replace_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <random>
#include <vector>

namespace {

constexpr int NAME_ATTEMPTS = 100;
constexpr size_t RANDOM_LETTERS = 12;

std::string random_letters() {
  static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<size_t> pick(0, sizeof LETTERS - 2);
  std::string text;
  for (size_t i = 0; i < RANDOM_LETTERS; ++i) text += LETTERS[pick(source)];
  return text;
}

// A file system without unnamed files says so with one of these.
bool unnamed_unsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// A new file under a fresh unpredictable name beside name in directory; its handle or -errno.
int create_named(Host &host, const std::string &directory, std::string_view prefix,
                 const std::string &name, std::string_view suffix, std::string &path) {
  int fd = -EEXIST;
  for (int n = 0; n < NAME_ATTEMPTS && fd == -EEXIST; ++n) {
    path = unpredictable_name(directory, prefix, name, suffix);
    fd = host.create_new(path);
  }
  if (fd < 0) path.clear();
  return fd;
}

// Gives an unnamed new file a hidden name, to rename over the target.
int link_beside(Host &host, Replacement &r) {
  int result = -EEXIST;
  for (int n = 0; n < NAME_ATTEMPTS && result == -EEXIST; ++n) {
    r.scratch = unpredictable_name(parent_directory(r.target), ".", name_of(r.target), ".mta");
    result = host.link_unnamed(r.fd, r.scratch);
  }
  if (result < 0) r.scratch.clear();
  return result;
}

int write_all(Host &host, int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = host.write(fd, data.data(), data.size());
    if (n == 0) return -ENOSPC;
    if (n < 0) return static_cast<int>(n);
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// Makes each missing directory of path (absolute) with mode 0700; 0 when path is a directory.
int make_directories(Host &host, const std::string &path) {
  HostEntry entry;
  if (host.stat(path, entry) == 0) return entry.is_directory ? 0 : -ENOTDIR;
  size_t slash = path.find_last_of('/');
  if (slash != 0 && slash != std::string::npos) {
    int parent = make_directories(host, path.substr(0, slash));
    if (parent < 0) return parent;
  }
  int made = host.make_directory(path);
  return made == -EEXIST ? 0 : made;
}

// Where the backups go, whether or not it exists yet.
std::string backup_place(Host &host) {
  const char *state = host.environment("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/mta";
  const char *home = host.environment("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/mta";
  return "";
}

// A state directory that another user owns or that others may write to is not ours to keep
// the old bytes in (they could read them or put their own files under the backups' names).
bool trusted_directory(Host &host, const std::string &path) {
  HostEntry entry;
  return host.stat(path, entry) == 0 && entry.is_directory && entry.owner == host.user_id() &&
         (entry.mode & 022) == 0;
}

// The directory that holds the backups, made when missing; empty when there is none that can be
// trusted with them.
std::string backup_directory(Host &host) {
  std::string place = backup_place(host);
  return !place.empty() && make_directories(host, place) == 0 && trusted_directory(host, place)
             ? place
             : "";
}

// The copy written whole and flushed, readable by its owner only (the old contents may be
// private, and the copy may sit in a shared directory).
int write_backup(Host &host, int fd, std::string_view old) {
  HostEntry self;
  int result = host.stat_handle(fd, self);
  self.mode = 0600;
  if (result == 0) result = host.copy_attributes(fd, self);
  if (result == 0) result = write_all(host, fd, old);
  if (result == 0) result = host.sync(fd);
  return result;
}

// Returns 0 with backup set, or the last place's -errno.
int make_backup(Host &host, const std::string &path, std::string_view old, std::string &backup) {
  struct Place {
    std::string directory;
    const char *prefix;
  };
  int result = -EIO;
  for (const Place &place :
       {Place{backup_directory(host), ""}, Place{parent_directory(path), "."}}) {
    if (place.directory.empty()) continue;
    int fd = create_named(host, place.directory, place.prefix, name_of(path), ".old", backup);
    result = fd < 0 ? fd : write_backup(host, fd, old);
    if (fd < 0) continue;
    int closed = host.close(fd);
    if (result == 0) result = closed;
    if (result == 0) {
      host.sync_directory(place.directory);
      return 0;
    }
    host.unlink(backup);
  }
  backup.clear();
  return result;
}

// The whole file from its start; false when it cannot be read.
bool read_whole(Host &host, int fd, std::string &bytes) {
  if (host.seek(fd, 0) < 0) return false;
  char buffer[8192];
  for (ssize_t n = 1; n > 0;) {
    n = host.read(fd, buffer, sizeof buffer);
    if (n < 0) return false;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// bytes from the start, the rest cut off, flushed.
int write_whole(Host &host, int fd, std::string_view bytes) {
  int result = host.seek(fd, 0);
  if (result == 0) result = write_all(host, fd, bytes);
  if (result == 0) result = host.truncate(fd, bytes.size());
  if (result == 0) result = host.sync(fd);
  return result;
}

} // namespace

std::string name_of(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

std::string parent_directory(const std::string &path) {
  size_t slash = path.find_last_of('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string unpredictable_name(const std::string &directory, std::string_view prefix,
                               const std::string &name, std::string_view suffix) {
  std::string letters = random_letters();
  std::string file = std::string(prefix) + name + "." + letters + std::string(suffix);
  if (file.size() > NAME_MAX) file = std::string(prefix) + "mta-" + letters + std::string(suffix);
  return directory == "/" ? "/" + file : directory + "/" + file;
}

int begin_replacement(Host &host, const std::string &target, const HostEntry *old, Replacement &r) {
  host.hold_termination(true);
  r = Replacement{};
  r.target = target;
  r.existed = old != nullptr;
  std::string directory = parent_directory(target);
  int fd = host.create_unnamed(directory);
  r.unnamed = fd >= 0;
  if (fd < 0 && unnamed_unsupported(-fd))
    fd = create_named(host, directory, ".", name_of(target), ".mta", r.scratch);
  if (fd < 0) {
    host.hold_termination(false);
    return fd;
  }
  r.fd = fd;
  int kept = old ? host.copy_attributes(fd, *old) : 0;
  if (kept < 0) {
    abandon_replacement(host, r);
    return kept;
  }
  return fd;
}

// A new file without a name takes the target's name directly when there was none (so that it
// never lands on a file made meanwhile), else a hidden one to rename from.
int commit_replacement(Host &host, Replacement &r) {
  int result = 0;
  bool linked_as_target = false;
  if (r.unnamed && r.existed) {
    result = link_beside(host, r);
  } else if (r.unnamed) {
    result = host.link_unnamed(r.fd, r.target);
    linked_as_target = result == 0;
  }
  int closed = host.close(r.fd);
  r.fd = -1;
  if (result == 0) result = closed;
  if (result == 0 && !r.scratch.empty()) result = host.rename(r.scratch, r.target);
  if (result < 0 && !r.scratch.empty()) host.unlink(r.scratch);
  if (result < 0 && linked_as_target) host.unlink(r.target);
  if (result == 0) host.sync_directory(parent_directory(r.target));
  host.hold_termination(false);
  return result;
}

void abandon_replacement(Host &host, Replacement &r) {
  if (r.fd >= 0) host.close(r.fd);
  r.fd = -1;
  if (!r.scratch.empty()) host.unlink(r.scratch);
  host.hold_termination(false);
}

int replace_file(Host &host, const std::string &name, std::string_view bytes) {
  HostEntry old;
  bool existed = host.stat(name, old) == 0;
  std::string target = existed ? host.real_path(name) : name;
  Replacement r;
  int fd = old.links > 1 ? -EPERM : begin_replacement(host, target, existed ? &old : nullptr, r);
  if (existed && (fd == -EPERM || fd == -EACCES)) {
    int in_place = host.open_in_place(target);
    if (in_place < 0) return in_place;
    int result = write_over_with_backup(host, in_place, target, bytes);
    int closed = host.close(in_place);
    return result < 0 ? result : closed;
  }
  if (fd < 0) return fd;
  int result = write_all(host, fd, bytes);
  if (result == 0) result = host.sync(fd);
  if (result < 0) {
    abandon_replacement(host, r);
    return result;
  }
  return commit_replacement(host, r);
}

int write_over_with_backup(Host &host, int fd, const std::string &path, std::string_view contents) {
  std::string old;
  if (!read_whole(host, fd, old)) return -EIO;
  host.hold_termination(true);
  std::string backup;
  int result = make_backup(host, path, old, backup);
  if (result == 0) result = write_whole(host, fd, contents);
  // The backup stays while the file holds neither whole contents.
  if (!backup.empty() && (result == 0 || write_whole(host, fd, old) == 0)) host.unlink(backup);
  host.hold_termination(false);
  return result;
}

std::vector<std::string> leftover_backups(Host &host) {
  std::string place = backup_place(host);
  std::vector<HostEntry> entries;
  // Almost always there is no such directory: found out without a listing.
  if (place.empty() || host.probe_directory(place) < 0 || !trusted_directory(host, place) ||
      host.list_names(place, entries) < 0)
    return {};
  std::vector<std::string> backups;
  for (const HostEntry &entry : entries)
    if (entry.is_regular) backups.push_back(place + "/" + entry.name);
  std::sort(backups.begin(), backups.end());
  return backups;
}
