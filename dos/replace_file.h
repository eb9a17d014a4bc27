// Replacing a host file whole, so that it holds its old contents or its new ones and never a mix:
// the atomic replace that every save and export goes through. begin_replacement opens a new
// file in the target's directory (without a name where the file system allows it, else under a
// hidden name nobody can guess), with the old file's permissions, owner and group;
// commit_replacement flushes it, gives it the target's name in one step and flushes the
// directory. SIGTERM and SIGHUP wait from the beginning to the commit or the abandon, so that
// they never leave a half-written file or a leftover. replace_file does it all for bytes in
// memory.
//
// Where the target must be written over itself (it has other names, or its directory takes no
// new file), write_over_with_backup keeps a copy of the old bytes in the state directory
// ($XDG_STATE_HOME/mta, else ~/.local/state/mta; beside the file when that directory is another
// user's or writable by others) until the new ones are written and flushed: a program killed
// half-way leaves that copy, which the next start names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/host.h"

struct Replacement {
  int fd = -1;
  std::string target;  // the host file to replace
  std::string scratch; // the new file's hidden name; empty while it has none
  bool unnamed = false;
  bool existed = false; // the target existed: its place is taken by rename
};

// Returns the new file's handle (also in r.fd) or -errno. -EPERM: the owner or group of the old
// file cannot be given to a new one (it can only be written over itself); -EACCES or -EPERM from
// the directory: it takes no new file. old is the target's state when it exists, else null.
int begin_replacement(Host &host, const std::string &target, const HostEntry *old, Replacement &r);
// The new file's data flushed, then it takes the target's place. The handle is closed either
// way; on failure (-errno) the target is as it was and the new file is gone.
int commit_replacement(Host &host, Replacement &r);
// The new file closed and removed; the target stays as it was.
void abandon_replacement(Host &host, Replacement &r);

// The whole replacement of target by bytes (an export), as a save replaces a file: a symbolic
// link followed; a file with other names, or whose owner a new file cannot have, written over
// with a backup. 0 or -errno, the old file kept on failure.
int replace_file(Host &host, const std::string &target, std::string_view bytes);

// Writes contents over the open file fd (the host file path) from its start and cuts it there.
// Its old bytes are first copied to a backup (readable by its owner only, flushed: in the backup
// directory, else beside path), which is removed once the file holds whole contents again: the
// new ones, or the old ones put back when the write fails. Returns 0 or -errno; nothing is
// written when the old bytes cannot be read (-EIO) or no backup can be made. SIGTERM and
// SIGHUP wait until it is done.
int write_over_with_backup(Host &host, int fd, const std::string &path, std::string_view contents);

// The backups that interrupted writes left, by their host paths in byte order; none when the
// state directory is missing or not to be trusted (another user's, or writable by others).
std::vector<std::string> leftover_backups(Host &host);

// The host directory that holds path (absolute).
std::string parent_directory(const std::string &path);
// The last step of a path: the name after its last "/" (the whole path where it has none).
std::string name_of(const std::string &path);
// A name in directory for a new file beside name: prefix, name, letters nobody can guess and
// suffix, short enough for the file system (NAME_MAX).
std::string unpredictable_name(const std::string &directory, std::string_view prefix,
                               const std::string &name, std::string_view suffix);
