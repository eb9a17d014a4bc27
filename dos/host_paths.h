// Host paths as the DOS side names them, for the command line, where shell completion gives
// host paths: the drive whose root holds the file, the DOS name of each step below it (its alias
// where the host name is not an 8.3 name, as the file layer shows it), and what a command-line
// FILE names when read both ways.
#pragma once

#include <string>
#include <string_view>

enum class ArgumentKind {
  ExistingFile, // an existing regular file; dos_path names it
  NewFile,      // no such file, its directory exists and its name is an 8.3 name
  Directory,    // a directory, not a file
  NotAFile,     // a FIFO, a socket or a device
  NotAName,     // no such file, its directory exists, but its name is not an 8.3 name
  NoDirectory,  // neither reading finds the directory
  OutsideDrives // a host path that no drive holds
};

struct FileArgument {
  ArgumentKind kind = ArgumentKind::NoDirectory;
  std::string dos_path;     // Shift-JIS, for ExistingFile and NewFile
  std::string host_path;    // the file as the host names it, for ExistingFile
  bool host_exists = false; // the host reading found a file there, on a drive or not
};

// A command-line FILE, after dos_init: read as a DOS path first (dos_text, its Shift-JIS form:
// drive, "\" or "/", 8.3 names or aliases), which wins whenever it finds the file or its
// directory; else as a host path from the host's current directory (argument as given). An
// existing host file wins over a new file of the DOS reading, and is refused when it is on no
// drive.
FileArgument resolve_file_argument(const std::string &argument, std::string_view dos_text);

// An 8.3 name made of a host name's letters and digits (BUDGET24.TXT for budget-2024.txt), to
// suggest in place of a name that is not one.
std::string suggested_dos_name(std::string_view host_name);
// The drives and their host directories, "A: /home/me, B: /mnt/usb".
std::string drive_roots();
