// The directories that a run has looked at: the last view of each, which the user action that
// made it shares and later actions reuse while the directory is unchanged, and the names the run
// has given there. A view is reused only when the directory's identity and times are those it
// was listed with, and, after the action that made it, only when those times lie well before the
// listing: a file system stamps times from a coarse clock, so a change made in the same tick as
// an earlier one leaves the times as they were.
#include <algorithm>
#include <unordered_map>

#include "console/keys.h"
#include "dos/dos.h"
#include "dos/dos_entries.h"
#include "dos/drive_table.h"

namespace {

// Longer than any clock tick or time granularity of the file systems in use (FAT keeps two
// seconds).
constexpr int64_t SETTLED_NS = 3'000'000'000;

struct Directory {
  ViewRef view;
  RetiredNames retired;
  unsigned long action = 0; // the user action that listed it
  bool changed = false;     // by the file layer, since it was listed
};

std::unordered_map<std::string, Directory> directories;
int open_scopes = 0;
unsigned long host_commands = 0;
unsigned long held_action = 0; // the action of the command that holds it, 0 for none

unsigned long current_action() {
  return held_action ? held_action : key_waits() + host_commands + 1;
}

bool same_directory(const HostEntry &a, const HostEntry &b) {
  return a.device == b.device && a.inode == b.inode && a.modified_ns == b.modified_ns &&
         a.changed_ns == b.changed_ns;
}

bool reusable(const Directory &directory, const HostEntry &now) {
  if (!directory.view || directory.changed || !same_directory(directory.view->identity, now))
    return false;
  if (open_scopes > 0 && directory.action == current_action()) return true;
  return std::max(now.modified_ns, now.changed_ns) < directory.view->listed_ns - SETTLED_NS;
}

} // namespace

ViewRef directory_view(Host &host, const std::string &host_dir) {
  int64_t started = host.clock_ns();
  HostEntry now;
  if (host.stat(host_dir, now) < 0 || !now.is_directory) return nullptr;
  Directory &directory = directories[host_dir];
  if (reusable(directory, now)) return directory.view;
  std::vector<HostEntry> listed;
  if (host.list_names(host_dir, listed) < 0) return nullptr;
  auto view = name_directory(std::move(listed), directory.view.get(), directory.retired);
  view->identity = now;
  view->listed_ns = started;
  directory.view = view;
  directory.action = current_action();
  directory.changed = false;
  return view;
}

ViewRef view_to_find(Host &host, const std::string &host_dir,
                     const std::vector<std::string> &host_names) {
  if (ViewRef view = directory_view(host, host_dir)) return view;
  HostEntry directory;
  if (host.stat(host_dir, directory) < 0 || !directory.is_directory) return nullptr;
  std::vector<HostEntry> found;
  for (const std::string &name : host_names) {
    HostEntry entry;
    bool listed = std::any_of(found.begin(), found.end(), [&](auto &e) { return e.name == name; });
    if (listed || host.stat(join_host(host_dir, name), entry) < 0) continue;
    entry.name = name;
    found.push_back(std::move(entry));
  }
  RetiredNames none;
  auto view = name_directory(std::move(found), nullptr, none);
  view->identity = directory;
  return view;
}

void directory_changed(const std::string &host_dir) {
  auto it = directories.find(host_dir);
  if (it != directories.end()) it->second.changed = true;
}

void end_directory_action() { ++host_commands; }

void forget_directory_views() { directories.clear(); }

DirectoryActionScope::DirectoryActionScope() { ++open_scopes; }
DirectoryActionScope::~DirectoryActionScope() { --open_scopes; }

CommandDirectoryAction::CommandDirectoryAction() : held_before_(held_action) {
  held_action = current_action();
  ++open_scopes;
}

CommandDirectoryAction::~CommandDirectoryAction() {
  --open_scopes;
  held_action = held_before_;
}
