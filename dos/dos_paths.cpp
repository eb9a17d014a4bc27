// DOS paths resolved over the drives: drive letter, "\" from the root or a path from the drive's
// current directory, "." and ".." (refused in a root), and names found the way DOS finds them.
// Also the change of the current directory, which is built on it.
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/sjis.h"
#include "core/to_index.h"
#include "dos/dos.h"
#include "dos/dos_entries.h"
#include "dos/drive_table.h"
#include "dos/errors.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The host names a DOS name can stand for where the directory cannot be listed to find it: as
// typed, in upper case and in lower case (second bytes of double-byte characters untouched).
std::vector<std::string> host_spellings(std::string_view dos_name) {
  std::string upper = sjis::to_upper(dos_name), lower(dos_name);
  for (size_t i = 0; i < lower.size(); i += sjis::char_length(lower, i))
    if (lower[i] >= 'A' && lower[i] <= 'Z') lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
  return {host_form(dos_name), host_form(upper), host_form(lower)};
}

// One step down into the named directory, or back up for "..".
int step(Drive &drive, DirectorySteps &steps, std::string_view name) {
  if (name == "." || name.empty()) return 0;
  if (name == "..") {
    if (steps.empty()) return DOS_PATH_NOT_FOUND;
    steps.pop_back();
    return 0;
  }
  ViewRef view = view_to_find(dos_host(), host_path(drive, steps), host_spellings(name));
  if (!view) return DOS_PATH_NOT_FOUND;
  const DosEntry *entry = view->find(name);
  if (!entry || !entry->info.is_directory) return DOS_PATH_NOT_FOUND;
  steps.push_back({entry->host_name, entry->dos_name});
  return 0;
}

} // namespace

int locate_directory(std::string_view directory, Location &location) {
  int index = current_drive_index;
  if (directory.size() >= 2 && directory[1] == ':') {
    char letter = directory[0];
    bool is_letter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!is_letter) return DOS_PATH_NOT_FOUND;
    index = drive_index(letter);
    directory.remove_prefix(2);
  }
  Drive &drive = drives[to_index(index)];
  if (!drive.mapped) return DOS_INVALID_DRIVE;
  if (!drive_ready(drive)) return DOS_NOT_READY;
  location.drive = &drive;
  location.steps = drive.current;
  if (!directory.empty() && is_separator(directory[0])) location.steps.clear();
  while (!directory.empty()) {
    size_t end = 0;
    while (end < directory.size() && !is_separator(directory[end]))
      end += sjis::char_length(directory, end);
    if (int error = step(drive, location.steps, directory.substr(0, end))) return error;
    directory.remove_prefix(std::min(end + 1, directory.size()));
  }
  return 0;
}

void resolve_name(std::string_view name, ResolvedName &resolved) {
  SplitPath parts = split_path(name);
  Location location;
  resolved = {};
  resolved.error = locate_directory(parts.directory, location);
  if (resolved.error) return;
  resolved.host_dir = host_path(*location.drive, location.steps);
  resolved.typed_name = host_form(parts.name);
  resolved.view = view_to_find(dos_host(), resolved.host_dir, host_spellings(parts.name));
  if (!resolved.view) {
    resolved.error = DOS_PATH_NOT_FOUND;
    return;
  }
  resolved.entry = resolved.view->find(parts.name);
}

void change_directory(std::string_view path) {
  error_text.clear();
  path = strip_trailing_backslash(path);
  if (path.empty() || !validate_path(path))
    return set_service_error(DosService::ChangeDirectory, DOS_PATH_NOT_FOUND);
  Location location;
  if (int error = locate_directory(path, location))
    return set_service_error(DosService::ChangeDirectory, error);
  if (dos_host().probe_directory(host_path(*location.drive, location.steps)) < 0)
    return set_service_error(DosService::ChangeDirectory, DOS_ACCESS_DENIED);
  location.drive->current = location.steps;
}
