// Host: the POSIX calls that the DOS-like file layer needs, behind one small interface, so that
// tests can inject faults (a full disk, a failing close) without touching a real device.
// Every call returns 0 or a count on success and -errno on failure.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <sys/types.h>
#include <vector>

struct HostEntry {
  std::string name; // the host name within its directory
  bool is_directory = false;
  bool is_regular = false;
  bool writable = true; // the owner write bit
  uint64_t links = 1;   // the number of names the file has (hard links)
  uint64_t size = 0;
  time_t mtime = 0;
  // What tells that a directory changed: which one it is, and when it was last modified and
  // changed (in nanoseconds since the epoch).
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  // Who owns it, and its permission bits.
  uint32_t mode = 0;
  uint32_t owner = 0;
  uint32_t group = 0;
};

class Host {
public:
  virtual ~Host() = default;
  virtual int open_read(const std::string &path);
  // Creates a new file that must not exist yet (O_EXCL), for writing.
  virtual int create_new(const std::string &path);
  // Creates a file without a name in the directory (O_TMPFILE), for writing; -EOPNOTSUPP (or
  // another -errno) where the file system cannot.
  virtual int create_unnamed(const std::string &directory);
  // Gives a file made by create_unnamed its name, which must not exist yet.
  virtual int link_unnamed(int fd, const std::string &path);
  // Opens an existing regular file for reading and writing, keeping its contents (a save in
  // place).
  virtual int open_in_place(const std::string &path);
  virtual ssize_t read(int fd, void *buffer, size_t count);
  virtual ssize_t write(int fd, const void *buffer, size_t count);
  virtual int seek(int fd, uint64_t offset);
  virtual int truncate(int fd, uint64_t size);
  // Flushes a file's data to the disk; sync_directory does it for a directory's entries.
  virtual int sync(int fd);
  virtual int sync_directory(const std::string &path);
  virtual int close(int fd);
  virtual int rename(const std::string &from, const std::string &to);
  // Gives an open file the permission bits, owner and group of model (a replaced file keeps
  // them); -EPERM when the owner or group cannot be given.
  virtual int copy_attributes(int fd, const HostEntry &model);
  virtual int make_directory(const std::string &path);
  // Holds SIGTERM and SIGHUP back while a file is being written, and lets them through again: a
  // save that a signal ends leaves old contents or new ones, never a mix or a leftover.
  virtual void hold_termination(bool hold);
  virtual int unlink(const std::string &path);
  // The path with every symbolic link in it followed; the path itself when that fails.
  virtual std::string real_path(const std::string &path);
  // stat-like: a link is followed, so a link to a file is a file.
  virtual int stat(const std::string &path, HostEntry &entry);
  virtual int stat_handle(int fd, HostEntry &entry);
  // Whether anything has this name, a dangling symbolic link too (lstat).
  virtual bool name_taken(const std::string &path);
  virtual int list_directory(const std::string &path, std::vector<HostEntry> &entries);
  // The entries that list_directory gives, with their names and kinds only (no size, time or
  // permission): the directory itself tells the kind of most, so few need a stat.
  virtual int list_names(const std::string &path, std::vector<HostEntry> &entries);
  // Whether list_directory would succeed, without reading a single entry.
  virtual int probe_directory(const std::string &path);
  // Runs "shell -c command" and waits; returns the exit status or -errno.
  virtual int run_command(const std::string &shell, const std::string &command);
  // The host's current directory; empty when it cannot be named (deeper than PATH_MAX).
  virtual std::string current_directory();
  // The wall clock in nanoseconds since the epoch: the clock that file times are taken from.
  virtual int64_t clock_ns();
  virtual const char *environment(const char *name);
  // The user the program runs as (the effective user id), whom a file's owner is compared with.
  virtual uint32_t user_id();
};

// Writes past a file size limit (ulimit -f) then fail with EFBIG, which the file layer reports as
// a full disk and survives, instead of SIGXFSZ ending the program with the sheet unsaved; a
// command that run_command starts gets the signal as the program found it.
void ignore_file_size_signal();
