// Command-line FILEs: their two readings and the refusals, with their texts.
#include "app/command_files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "core/cp932.h"
#include "core/messages.h"
#include "dos/dos.h"
#include "dos/host.h"
#include "dos/replace_file.h"
#include "files/byte_order_mark.h"

// Sorts a command-line word into a FileArgument and turns its kind into the refusal shown to the
// user, where an empty text means go on. The host is bound before the word is resolved, and the
// refusal then works from that result. Reading a whole file stands apart from both and reports
// failure through errno.
FileArgument file_argument(Host &host, const std::string &file) {
  dos_init(host);
  return resolve_file_argument(file, cp932::from_locale(file));
}

std::string refusal(const std::string &file, const FileArgument &argument) {
  const char *named = file.c_str();
  switch (argument.kind) {
  case ArgumentKind::ExistingFile:
    if (!begins_with_byte_order_mark(argument.host_path)) return "";
    return file + ": " + byte_order_mark_refusal(file);
  case ArgumentKind::NewFile: return "";
  case ArgumentKind::Directory: return formatted(tr("%s: is a directory"), named);
  case ArgumentKind::NotAFile:
    return formatted(
        tr("%s: not a regular file (a FIFO, a socket or a device); mta reads worksheet files"),
        named);
  case ArgumentKind::NotAName:
    return formatted(tr("%s: not an 8.3 name; a new worksheet needs a name such as %s"), named,
                     suggested_dos_name(name_of(file)).c_str());
  case ArgumentKind::NoDirectory: return formatted(tr("%s: no such directory"), named);
  case ArgumentKind::OutsideDrives:
    return formatted(tr("%s: not on a drive (%s)"), named, drive_roots().c_str());
  }
  return "";
}

// Appends to text without clearing it, so bytes read before a failure stay there.
bool read_whole_file(const std::string &path, std::string &text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[8192];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  // close may change errno, so the value read left is carried across it.
  int error = errno;
  close(fd);
  errno = error;
  // Zero marks the end of the file: 10000 bytes may arrive as 8192, 1808, then 0; an error leaves
  // -1.
  return n == 0;
}
