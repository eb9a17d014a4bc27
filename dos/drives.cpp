// The drives: MTA_DRIVES read at start-up, the current drive, a current directory per drive, and
// the directory queries. A drive whose mapped directory cannot be read is not ready.
#include <algorithm>

#include "core/app_state.h"
#include "core/sjis.h"
#include "core/to_index.h"
#include "dos/dos.h"
#include "dos/drive_table.h"
#include "dos/fatal.h"
#include "dos/file_io.h"

std::array<Drive, 26> drives;
int current_drive_index = 0;

namespace {

Host *bound_host = nullptr;

std::string without_trailing_slash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string absolute(std::string path, const std::string &cwd) {
  if (path.empty() || path[0] != '/') path = join_host(cwd, path);
  return without_trailing_slash(path);
}

// "A=/dir;B=/other": entries that do not have this form are ignored.
void map_drives(const char *setting, const std::string &cwd) {
  std::string_view rest = setting ? setting : "";
  while (!rest.empty()) {
    std::string_view entry = rest.substr(0, rest.find(';'));
    rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
    if (entry.size() < 3 || entry[1] != '=') continue;
    char letter = static_cast<char>(sjis::to_upper(entry.substr(0, 1))[0]);
    if (letter < 'A' || letter > 'Z') continue;
    drives[to_index(letter - 'A')] = {true, absolute(std::string(entry.substr(2)), cwd), {}};
  }
  if (!drives[0].mapped) drives[0] = {true, "/", {}};
}

// The drive whose root holds the host's current directory (the deepest root), in it.
void start_in(const std::string &cwd) {
  std::string relative;
  int best = drive_holding(cwd, relative);
  current_drive_index = best < 0 ? 0 : best;
  Drive &drive = drives[to_index(current_drive_index)];
  if (best >= 0 && !steps_to(drive, relative, drive.current)) drive.current.clear();
}

} // namespace

void dos_init(Host &host) {
  // The host bound again (the command line's check, then the start-up) is the same run: the
  // names it gave stay with their files.
  if (bound_host != &host) forget_directory_views();
  bound_host = &host;
  close_all_files();
  forget_remembered_files();
  find_attribute_mask = 0;
  drives = {};
  std::string cwd = without_trailing_slash(host.current_directory());
  map_drives(host.environment("MTA_DRIVES"), cwd);
  start_in(cwd);
}

Host &dos_host() { return *bound_host; }

int drive_index(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z')
    fatal_stop("ドライブ指定に異常な文字('A'/'B'...以外)が指定されました。"_sj);
  return letter - 'A';
}

std::string join_host(const std::string &dir, const std::string &name) {
  if (name.empty()) return dir;
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string host_path(const Drive &drive, const DirectorySteps &steps) {
  std::string path = drive.root;
  for (auto &step : steps) path = join_host(path, step.host_name);
  return path;
}

bool drive_ready(const Drive &drive) {
  return drive.mapped && bound_host->probe_directory(drive.root) >= 0;
}

char current_drive() { return static_cast<char>('A' + current_drive_index); }

void select_drive(char letter) {
  int index = drive_index(letter);
  if (drives[to_index(index)].mapped) current_drive_index = index;
}

namespace {

std::string directory_text(const Drive &drive) {
  std::string text = "\\";
  for (auto &step : drive.current) text += step.dos_name + "\\";
  return text;
}

} // namespace

std::string current_directory(char letter) {
  const Drive &drive = drives[to_index(letter ? drive_index(letter) : current_drive_index)];
  return drive_ready(drive) ? directory_text(drive) : std::string();
}

TrappedDirectory query_directory_trapped(char letter) {
  const Drive &drive = drives[to_index(drive_index(letter))];
  bool ready = drive_ready(drive);
  return {ready ? directory_text(drive) : std::string(), drive.mapped && !ready};
}

// A directory too deep for current_path keeps its first 80 bytes, whole characters only.
void read_current_path() {
  std::string path = std::string(1, current_drive()) + ":" + current_directory();
  app.current_path.set(std::string_view(path).substr(0, sjis::fitting_length(path, PATH_CAPACITY)));
}
