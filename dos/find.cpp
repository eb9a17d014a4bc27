// Find first / find next: the entries of a directory that match a DOS wildcard pattern and the
// attribute mask, in DOS order, decoded into find_record.
#include <ctime>

#include "core/run_state.h"
#include "core/sjis.h"
#include "dos/dos.h"
#include "dos/drive_table.h"

uint8_t find_attribute_mask = 0;
FindRecord find_record;
const ResetEachRun find_record_each_run(find_record);

namespace {

struct Found {
  std::string dos_name;
  HostEntry info;
  bool hidden = false;
  std::string host_path;
};

// The find in progress: "." and ".." examined at its start, then the entries of the view in the
// range of places in DOS order that the pattern allows, each examined when it matches.
struct Search {
  std::vector<Found> dots;
  size_t next_dot = 0;
  ViewRef view;
  std::string host_dir;
  size_t next = 0;
  size_t end = 0;
  std::string fcb_pattern;
  FindExclusion excluded = nullptr;
  Found current; // the entry last examined
};

Search search;
const ResetEachRun search_each_run(search);

// A name in the eleven bytes of a DOS directory entry; "*" fills its part with "?".
std::string fcb_form(std::string_view name) {
  SplitName parts = name == "." || name == ".." ? SplitName{name, {}} : split_name(name);
  std::string out;
  auto add = [&out](std::string_view part, size_t width) {
    std::string upper = sjis::to_upper(part), field;
    for (size_t i = 0; i < upper.size() && field.size() < width; ++i)
      field += upper[i] == '*' ? std::string(width - field.size(), '?') : std::string(1, upper[i]);
    field.resize(width, ' ');
    out += field.substr(0, width);
  };
  add(parts.base, 8);
  add(parts.extension, 3);
  return out;
}

bool matches_pattern(const std::string &fcb_pattern, std::string_view name) {
  std::string fcb = fcb_form(name);
  for (size_t i = 0; i < fcb.size(); ++i)
    if (fcb_pattern[i] != '?' && fcb_pattern[i] != fcb[i]) return false;
  return true;
}

uint8_t attributes_of(const Found &found) {
  uint8_t attributes = 0;
  if (!found.info.writable) attributes |= DOS_READ_ONLY;
  if (found.hidden) attributes |= DOS_HIDDEN;
  if (found.info.is_directory) attributes |= DOS_DIRECTORY;
  return attributes;
}

// Ordinary and read-only files always pass; hidden and directory entries need their mask bit.
bool passes_mask(const Found &found) {
  uint8_t special = attributes_of(found) & (DOS_HIDDEN | DOS_SYSTEM | DOS_DIRECTORY);
  return (special & ~find_attribute_mask) == 0;
}

// Local time held within the DOS range, 1980-01-01 to 2107-12-31, in two-second steps.
void decode_time(time_t mtime, FindRecord &record) {
  struct tm local {};
  localtime_r(&mtime, &local);
  int year = local.tm_year + 1900;
  if (year < 1980) return; // the record's defaults: 1980-01-01 00:00:00
  if (year > 2107) {
    record.year = 2107, record.month = 12, record.day = 31;
    record.hour = 23, record.minute = 59, record.second = 58;
    return;
  }
  record.year = year;
  record.month = local.tm_mon + 1;
  record.day = local.tm_mday;
  record.hour = local.tm_hour;
  record.minute = local.tm_min;
  record.second = local.tm_sec / 2 * 2;
}

void decode(const Found &found, FindRecord &record) {
  record = {};
  record.name.set(found.dos_name);
  bool dots = found.dos_name == "." || found.dos_name == "..";
  SplitName parts = dots ? SplitName{found.dos_name, {}} : split_name(found.dos_name);
  record.base.set(parts.base);
  record.extension.set(parts.extension);
  record.attributes = attributes_of(found);
  record.size = found.info.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(found.info.size);
  decode_time(found.info.mtime, record);
  record.host_path = found.host_path;
}

// "." and ".." of a directory below the root, from the directory and its parent.
void add_dot_entries(const Location &location, std::vector<Found> &found) {
  if (location.steps.empty()) return;
  DirectorySteps parent(location.steps.begin(), location.steps.end() - 1);
  std::string self_path = host_path(*location.drive, location.steps);
  std::string up_path = host_path(*location.drive, parent);
  HostEntry self, up;
  if (dos_host().stat(self_path, self) == 0) found.push_back({".", self, false, self_path});
  if (dos_host().stat(up_path, up) == 0) found.push_back({"..", up, false, up_path});
}

// The DOS name that a pattern without wildcards means, from its directory-entry form.
std::string exact_name(const std::string &fcb_pattern) {
  auto trimmed = [](std::string part) {
    part.erase(part.find_last_not_of(' ') + 1);
    return part;
  };
  std::string base = trimmed(fcb_pattern.substr(0, 8)), ext = trimmed(fcb_pattern.substr(8));
  return ext.empty() ? base : base + "." + ext;
}

// The entries a pattern can match: the one of its name when it has no wildcards, else all.
void set_range(Search &s) {
  size_t count = s.view->entries.size();
  s.next = 0;
  s.end = count;
  if (s.fcb_pattern.find('?') != std::string::npos) return;
  s.next = s.view->dos_place(exact_name(s.fcb_pattern));
  s.end = std::min(s.next + 1, count);
}

void collect(std::string_view pattern, FindExclusion excluded) {
  search = {};
  search.excluded = excluded;
  SplitPath parts = split_path(pattern);
  Location location;
  if (parts.name.empty() || locate_directory(parts.directory, location) != 0) return;
  add_dot_entries(location, search.dots);
  search.host_dir = host_path(*location.drive, location.steps);
  search.view = directory_view(dos_host(), search.host_dir);
  search.fcb_pattern = fcb_form(parts.name);
  if (search.view) set_range(search);
}

bool wanted(const Found &found) {
  return passes_mask(found) && matches_pattern(search.fcb_pattern, found.dos_name);
}

// A listed entry that may match, examined; false when it is no longer there to be listed.
bool examine(const DosEntry &entry, Found &found) {
  found.dos_name = entry.dos_name;
  found.info = entry.info;
  found.hidden = entry.host_name[0] == '.';
  if (!wanted(found)) return false;
  if (search.excluded && entry.info.is_regular &&
      search.excluded(split_name(entry.dos_name).extension))
    return false;
  found.host_path = join_host(search.host_dir, entry.host_name);
  if (dos_host().stat(found.host_path, found.info) < 0) return false;
  return (found.info.is_regular || found.info.is_directory) && passes_mask(found);
}

// The next entry of the search that the find gives, or null.
const Found *next_found() {
  while (search.next_dot < search.dots.size()) {
    const Found &dot = search.dots[search.next_dot++];
    if (wanted(dot)) return &dot;
  }
  while (search.next < search.end) {
    const DosEntry &entry = search.view->in_dos_order(search.next++);
    if ((entry.info.is_regular || entry.info.is_directory) && examine(entry, search.current))
      return &search.current;
  }
  return nullptr;
}

} // namespace

bool find_first(std::string_view pattern, FindExclusion excluded) {
  collect(pattern, excluded);
  return find_next();
}

bool find_next() {
  const Found *found = next_found();
  if (found) decode(*found, find_record);
  return found != nullptr;
}
