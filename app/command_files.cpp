// Command-line FILEs: their two readings and the refusals, with their texts.
#include "app/command_files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "core/cp932.h"
#include "dos/dos.h"
#include "dos/host.h"
#include "dos/replace_file.h"
#include "files/csv.h"

namespace {

// Whether the host file begins with a UTF-8 byte order mark.
bool begins_with_byte_order_mark(const std::string &host_path) {
  int fd = dos_host().open_read(host_path);
  // A file that cannot be opened counts as having no mark, so refusal lets it pass and the load is
  // left to fail on it.
  if (fd < 0) return false;
  char head[3];
  ssize_t n = dos_host().read(fd, head, sizeof head);
  dos_host().close(fd);
  // A file shorter than three bytes, or a failed read (-1), fails the length test before head is
  // compared.
  return n == sizeof head && std::string_view(head, sizeof head) == csv::BYTE_ORDER_MARK;
}

} // namespace

// For run_interactive, which checks FILE before the program starts; batch runs call
// resolve_file_argument directly, after start_program.
FileArgument file_argument(Host &host, const std::string &file) {
  dos_init(host);
  return resolve_file_argument(file, cp932::from_locale(file));
}

// Empty means accepted. Only an existing file is opened here; the other kinds are judged by
// argument.kind alone.
std::string refusal(const std::string &file, const FileArgument &argument) {
  std::string name = name_of(file);
  switch (argument.kind) {
  case ArgumentKind::ExistingFile:
    if (!begins_with_byte_order_mark(argument.host_path)) return "";
    return file + ": UTF-8 text (it begins with a byte order mark), not a Shift-JIS worksheet; " +
           "for a CSV: mta --import " + file + " WORKSHEET";
  case ArgumentKind::NewFile: return "";
  case ArgumentKind::Directory: return file + ": is a directory";
  case ArgumentKind::NotAFile:
    return file + ": not a regular file (a FIFO, a socket or a device); mta reads worksheet files";
  case ArgumentKind::NotAName:
    return file + ": not an 8.3 name; a new worksheet needs a name such as " +
           suggested_dos_name(name);
  case ArgumentKind::NoDirectory: return file + ": no such directory";
  case ArgumentKind::OutsideDrives: return file + ": not on a drive (" + drive_roots() + ")";
  }
  return "";
}

// Appends to text without clearing it, so after a failed read the part already read stays there.
bool read_whole_file(const std::string &path, std::string &text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[8192];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  // close may overwrite errno, so the value left by read is put back for the caller.
  int error = errno;
  close(fd);
  errno = error;
  // The loop ends with 0 at end of file and -1 on an error.
  return n == 0;
}
