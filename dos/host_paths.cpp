// Host paths mapped onto the drives, and the two readings of a command-line FILE.
#include "dos/host_paths.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/app_state.h"
#include "core/to_index.h"
#include "dos/dos.h"
#include "dos/drive_table.h"

namespace {

// The path below root, or false when root does not hold dir (or dir has no name).
bool relative_below(const std::string &root, const std::string &dir, std::string &relative) {
  if (dir.empty()) return false;
  if (root == "/") return relative = dir.substr(1), true;
  if (dir == root) return relative.clear(), true;
  if (dir.compare(0, root.size(), root) != 0 || dir[root.size()] != '/') return false;
  relative = dir.substr(root.size() + 1);
  return true;
}

// An absolute host path with "." and ".." taken out by their names (as a shell's cd does).
std::string normalized(const std::string &path, const std::string &cwd) {
  std::string whole = !path.empty() && path[0] == '/' ? path : cwd + "/" + path;
  std::vector<std::string> parts;
  for (size_t start = 0; start <= whole.size();) {
    size_t end = std::min(whole.find('/', start), whole.size());
    std::string part = whole.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto &part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::string dos_directory(int drive, const DirectorySteps &steps) {
  std::string text = std::string(1, static_cast<char>('A' + drive)) + ":\\";
  for (const auto &step : steps) text += step.dos_name + "\\";
  return text;
}

// A host name that a new file can have on the DOS side: an 8.3 name whose characters all have
// a Shift-JIS form (bytes that are not UTF-8, or an emoji, would be kept as raw bytes).
bool is_new_dos_name(const std::string &host_name) {
  std::string dos_name = dos_form(host_name);
  bool ascii = std::all_of(host_name.begin(), host_name.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return is_valid_dos_name(dos_name) && (ascii || dos_name != host_name) &&
         host_form(dos_name) == host_name;
}

// The DOS reading: the path form and the names valid, its directory found.
// What an existing entry is to the command line: a file, a directory or neither.
ArgumentKind kind_of(const HostEntry &entry) {
  if (entry.is_regular) return ArgumentKind::ExistingFile;
  return entry.is_directory ? ArgumentKind::Directory : ArgumentKind::NotAFile;
}

FileArgument dos_reading(std::string_view dos_text) {
  bool valid = validate_file_name(dos_text);
  error_text.clear();
  if (!valid) return {};
  ResolvedName resolved;
  resolve_name(dos_text, resolved);
  if (resolved.error) return {};
  if (!resolved.entry) return {ArgumentKind::NewFile, std::string(dos_text), {}};
  if (resolved.entry->info.is_regular)
    return {ArgumentKind::ExistingFile, std::string(dos_text),
            join_host(resolved.host_dir, resolved.entry->host_name)};
  return {kind_of(resolved.entry->info), {}, {}};
}

FileArgument host_reading(const std::string &argument) {
  std::string path = normalized(argument, dos_host().current_directory());
  std::string dir = parent_directory(path), name = name_of(path);
  HostEntry info;
  bool found = dos_host().stat(path, info) == 0;
  if (name.empty()) return {ArgumentKind::Directory, {}, {}};
  if (found && !info.is_regular) return {kind_of(info), {}, {}};
  std::string relative;
  int drive = drive_holding(dir, relative);
  if (drive < 0) return {ArgumentKind::OutsideDrives, {}, {}, found};
  DirectorySteps steps;
  ViewRef view;
  if (!steps_to(drives[to_index(drive)], relative, steps) ||
      !(view = view_to_find(dos_host(), host_path(drives[to_index(drive)], steps), {name})))
    return {ArgumentKind::NoDirectory, {}, {}};
  if (const DosEntry *entry = view->find_host(name))
    return {kind_of(entry->info), dos_directory(drive, steps) + entry->dos_name, path};
  if (!is_new_dos_name(name)) return {ArgumentKind::NotAName, {}, {}};
  return {ArgumentKind::NewFile, dos_directory(drive, steps) + dos_form(name), {}};
}

std::string letters_and_digits(std::string_view text) {
  std::string out;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80)
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

} // namespace

int drive_holding(const std::string &host_dir, std::string &relative) {
  int best = -1;
  for (int i = 0; i < static_cast<int>(drives.size()); ++i) {
    std::string below;
    if (!drives[to_index(i)].mapped || !relative_below(drives[to_index(i)].root, host_dir, below))
      continue;
    if (best < 0 || drives[to_index(i)].root.size() > drives[to_index(best)].root.size())
      best = i, relative = below;
  }
  return best;
}

bool steps_to(Drive &drive, std::string_view relative, DirectorySteps &steps) {
  steps.clear();
  while (!relative.empty()) {
    std::string name(relative.substr(0, relative.find('/')));
    relative.remove_prefix(std::min(relative.size(), name.size() + 1));
    if (name.empty()) continue;
    ViewRef view = view_to_find(dos_host(), host_path(drive, steps), {name});
    const DosEntry *entry = view ? view->find_host(name) : nullptr;
    if (!entry || !entry->info.is_directory) return false;
    steps.push_back({entry->host_name, entry->dos_name});
  }
  return true;
}

FileArgument resolve_file_argument(const std::string &argument, std::string_view dos_text) {
  FileArgument dos = dos_reading(dos_text);
  if (dos.kind != ArgumentKind::NewFile && dos.kind != ArgumentKind::NoDirectory) return dos;
  FileArgument host = host_reading(argument);
  bool host_file = host.kind == ArgumentKind::ExistingFile || host.host_exists;
  if (!host_file && dos.kind == ArgumentKind::NewFile) return dos;
  return host;
}

std::string suggested_dos_name(std::string_view host_name) {
  size_t dot = host_name.rfind('.');
  std::string base = letters_and_digits(host_name.substr(0, dot));
  std::string extension =
      dot == std::string_view::npos ? "" : letters_and_digits(host_name.substr(dot + 1));
  // A long base keeps its start and its last two characters (a year's end, a number).
  if (base.size() > 8) base = base.substr(0, 6) + base.substr(base.size() - 2);
  if (base.empty()) base = "SHEET";
  return extension.empty() ? base : base + "." + extension.substr(0, 3);
}

std::string drive_roots() {
  std::string text;
  for (size_t i = 0; i < drives.size(); ++i)
    if (drives[i].mapped)
      text += (text.empty() ? "" : ", ") + std::string(1, static_cast<char>('A' + i)) + ": " +
              drives[i].root;
  return text;
}
