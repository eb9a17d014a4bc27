// The file selector's list: reading the directory through find first / find next, and the
// display line of each entry.
#include "files/dir_listing.h"

#include "console/screen.h"
#include "core/run_state.h"
#include "dos/dos.h"
#include "files/preview.h"
#include "files/selector.h"

// Builds the list that the file selector shows. read_directory empties the listing, then hands
// each record found to take_entry, which filters it, reads a preview for files and stores the
// display line made by entry_line. The walk ends when the find services run out or the list is
// full. left_directory must be set or cleared before the read, since entries are compared with it
// as they are stored.
DirListing listing;
const ResetEachRun listing_each_run(listing);
StrVar<12> left_directory;
const ResetEachRun left_directory_each_run(left_directory);

namespace {

constexpr std::string_view EXCLUDED_EXTENSIONS[] = {"EXE", "COM", "LZH", "SYS", "BAT",
                                                    "CFG", "OBJ", "SYM", "DIC"};

std::string padded(std::string_view text, size_t width) {
  std::string result(text);
  // Longer text is cut to the width as well, so later columns keep their place.
  result.resize(width, ' ');
  return result;
}

std::string two_digits(int n, char fill) {
  // With n = 7 the fill gives "07" or " 7"; a hundreds digit is dropped.
  char text[3] = {n < 10 ? fill : static_cast<char>('0' + n / 10 % 10),
                  static_cast<char>('0' + n % 10), '\0'};
  return text;
}

bool is_protected(uint8_t attributes) {
  return (attributes & (DOS_READ_ONLY | DOS_HIDDEN | DOS_SYSTEM)) != 0;
}

std::string file_part(const FindRecord &record, std::string_view preview) {
  std::string_view marker = is_protected(record.attributes) ? "\xA1" : ".";
  return std::string(marker) + padded(record.extension, 3) + "  " + padded(preview, PREVIEW_WIDTH) +
         size_text(record.size);
}

std::string directory_part(const FindRecord &record) {
  // Both middle parts take 45 bytes: here 1 + 3 + 5 + 18 * 2, for a file 1 + 3 + 2 + 32 + 7.
  std::string part = " " + padded(record.extension, 3) + "<DIR>";
  for (int i = 0; i < 18; ++i) part += " -";
  return part;
}

// The entry is taken into the list; returns whether the list has room for more.
bool take_entry(const FindRecord &record) {
  EntryKind kind = entry_kind(record);
  if (record.name == ".") return true;
  if (kind == EntryKind::File && is_excluded_extension(record.extension)) return true;
  std::string preview = kind == EntryKind::File ? read_preview(record) : "";
  // The index stays in range because the caller stops as soon as a full list returns false.
  DirEntry &entry = listing.entries[listing.count++];
  entry.kind = kind;
  entry.name.set(record.name);
  entry.line = entry_line(record, preview);
  // The count has already gone up, so left_match is 1-based and 0 can mean no match.
  if (kind == EntryKind::Directory && !left_directory.empty() &&
      record.name == left_directory.view())
    listing.left_match = listing.count;
  return listing.count < MAX_LIST_ENTRIES;
}

} // namespace

bool is_excluded_extension(std::string_view extension) {
  for (auto excluded : EXCLUDED_EXTENSIONS)
    if (extension == excluded) return true;
  return false;
}

std::string size_text(uint32_t size) {
  std::string digits = std::to_string(size);
  // 12345678 shows as "2345678".
  if (digits.size() > 7) return digits.substr(digits.size() - 7);
  return std::string(7 - digits.size(), ' ') + digits;
}

std::string date_time_text(const FindRecord &record) {
  return two_digits(record.year % 100, '0') + "-" + two_digits(record.month, '0') + "-" +
         two_digits(record.day, '0') + " " + two_digits(record.hour, ' ') + ":" +
         two_digits(record.minute, '0') + ":" + two_digits(record.second, '0');
}

std::string attribute_text(uint8_t attributes) {
  // Read-only hides the other marks; both forms take 5 bytes.
  if (attributes & DOS_READ_ONLY) return " 保護"_sj;
  std::string marks = " -";
  for (uint8_t bit : {DOS_HIDDEN, DOS_SYSTEM, DOS_ARCHIVE})
    marks += (attributes & bit) ? '\xA5' : '-';
  return marks;
}

EntryKind entry_kind(const FindRecord &record) {
  if (!(record.attributes & DOS_DIRECTORY)) return EntryKind::File;
  return record.name == ".." ? EntryKind::Parent : EntryKind::Directory;
}

std::string entry_line(const FindRecord &record, std::string_view preview) {
  EntryKind kind = entry_kind(record);
  if (kind == EntryKind::Parent) return padded(" 親ﾃﾞｨﾚｸﾄﾘ.."_sj, ENTRY_LINE_WIDTH);
  std::string line = padded(record.base, 8);
  line += kind == EntryKind::File ? file_part(record, preview) : directory_part(record);
  // The widths add up to 8 + 45 + 2 + 17 + 5 + 1 = 78, which is ENTRY_LINE_WIDTH.
  line += "  " + date_time_text(record) + attribute_text(record.attributes) + " ";
  return line;
}

void read_directory() {
  listing.count = 0;
  listing.left_match = 0;
  show_busy();
  // take_entry runs in the condition, so a full list ends the loop before another find_next.
  for (bool found = find_first(search_pattern, is_excluded_extension);
       found && take_entry(find_record);)
    found = find_next();
}
