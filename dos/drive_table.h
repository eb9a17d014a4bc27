// Inside the file layer: the drives, each a host directory with its own current directory, and
// the resolution of DOS paths to host paths over them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_entries.h"

struct DirectoryStep {
  std::string host_name;
  std::string dos_name;
};
using DirectorySteps = std::vector<DirectoryStep>;

struct Drive {
  bool mapped = false;
  std::string root; // the host directory of the drive's root, without a trailing "/"
  DirectorySteps current;
};

extern std::array<Drive, 26> drives;
extern int current_drive_index;

// 0 for A to 25 for Z (lower case accepted); a letter outside them is an internal fault.
int drive_index(char letter);
std::string host_path(const Drive &drive, const DirectorySteps &steps);
bool drive_ready(const Drive &drive);

// The drive whose root holds the host directory (the deepest root), with the path below that
// root; -1 when no drive holds it. The steps from a drive's root down a relative host path, each
// under its DOS name; false when a step is not a directory there (dos/host_paths.cpp).
int drive_holding(const std::string &host_dir, std::string &relative);
bool steps_to(Drive &drive, std::string_view relative, DirectorySteps &steps);

// The directory a DOS path names, by DOS error number: 0 found, 3 path not found, 15 no such
// drive, 21 drive not ready.
struct Location {
  Drive *drive = nullptr;
  DirectorySteps steps;
};
int locate_directory(std::string_view directory, Location &location);

// A file name resolved to its directory and, when it exists, its entry.
struct ResolvedName {
  int error = 0; // as locate_directory
  std::string host_dir;
  std::string typed_name;          // the name part as typed, in the host's form
  ViewRef view;                    // the directory's view, which holds the entry
  const DosEntry *entry = nullptr; // the existing entry, or null
};
void resolve_name(std::string_view name, ResolvedName &resolved);
std::string join_host(const std::string &dir, const std::string &name);
