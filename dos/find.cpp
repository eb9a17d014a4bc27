// Find first / find next: the entries of a directory that match a DOS wildcard pattern and the
// attribute mask, in DOS order, decoded into find_record.
#include <ctime>

#include "core/sjis.h"
#include "dos/dos.h"
#include "dos/drive_table.h"

uint8_t find_attribute_mask = 0;
FindRecord find_record;

namespace {

struct Found {
  std::string dos_name;
  HostEntry info;
  bool hidden = false;
};

std::vector<Found> matches;
size_t next_match = 0;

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
}

// "." and ".." of a directory below the root, from the directory and its parent.
void add_dot_entries(const Location &location, std::vector<Found> &found) {
  if (location.steps.empty()) return;
  DirectorySteps parent(location.steps.begin(), location.steps.end() - 1);
  HostEntry self, up;
  if (dos_host().stat(host_path(*location.drive, location.steps), self) == 0)
    found.push_back({".", self, false});
  if (dos_host().stat(host_path(*location.drive, parent), up) == 0)
    found.push_back({"..", up, false});
}

void collect(std::string_view pattern) {
  matches.clear();
  next_match = 0;
  SplitPath parts = split_path(pattern);
  Location location;
  if (parts.name.empty() || locate_directory(parts.directory, location) != 0) return;
  std::vector<Found> found;
  add_dot_entries(location, found);
  std::vector<DosEntry> entries;
  list_dos_entries(dos_host(), host_path(*location.drive, location.steps), entries);
  for (auto &e : entries)
    if (e.info.is_regular || e.info.is_directory)
      found.push_back({e.dos_name, e.info, e.host_name[0] == '.'});
  std::string fcb_pattern = fcb_form(parts.name);
  for (auto &f : found)
    if (passes_mask(f) && matches_pattern(fcb_pattern, f.dos_name)) matches.push_back(f);
}

} // namespace

bool find_first(std::string_view pattern) {
  collect(pattern);
  return find_next();
}

bool find_next() {
  if (next_match >= matches.size()) return false;
  decode(matches[next_match++], find_record);
  return true;
}
