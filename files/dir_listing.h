// The file selector's list: the entries of the current directory that pass search_pattern, each
// with its 78-byte display line, in the order in which the find services return them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/strvar.h"

constexpr int MAX_LIST_ENTRIES = 40;
constexpr size_t ENTRY_LINE_WIDTH = 78;
constexpr size_t PREVIEW_WIDTH = 32;

enum class EntryKind { File, Directory, Parent };

struct FindRecord;

struct DirEntry {
  EntryKind kind = EntryKind::File;
  StrVar<12> name; // the DOS name as the find services give it, "SUB.DIR", "BUDGET~1.TXT"
  std::string line;
};

struct DirListing {
  DirEntry entries[MAX_LIST_ENTRIES];
  int count = 0;
  int left_match = 0; // the entry of the directory just left, 0 for none
};

extern DirListing listing;
// The name of the directory that the last move to the parent left; empty otherwise.
extern StrVar<12> left_directory;

// Fills the listing for search_pattern in the current directory.
void read_directory();

// Files with these extensions are left out of the list; directories never are.
bool is_excluded_extension(std::string_view extension);

EntryKind entry_kind(const FindRecord &record);
// The display line of one entry, 78 bytes; the preview is used for files only.
std::string entry_line(const FindRecord &record, std::string_view preview);
// The size in 7 characters, right-justified; a longer number shows its last 7 digits.
std::string size_text(uint32_t size);
// "YY-MM-DD HH:MM:SS" with the hour after a blank when it has one digit.
std::string date_time_text(const FindRecord &record);
// " 保護" when read-only; otherwise " -" and the hidden, system and archive marks.
std::string attribute_text(uint8_t attributes);
