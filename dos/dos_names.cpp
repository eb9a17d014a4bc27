// DOS names and paths as pure text work on Shift-JIS: the name test, its path form, and the
// splitting of paths and names. Every walk goes by characters, so a second byte 5Ch (as in 表)
// is never taken for a separator.
#include "core/app_state.h"
#include "core/sjis.h"
#include "dos/dos.h"

namespace {

constexpr std::string_view PUNCTUATION = "!#$%&'()-^{}@~_";

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The limit counts bytes, so a double-byte character takes two: four of them fill an 8-byte base.
// Upper-casing first lets lower-case names pass, since is_valid_dos_char itself refuses a to z.
bool all_valid(std::string_view text, size_t max_bytes) {
  if (text.empty() || text.size() > max_bytes) return false;
  std::string upper = sjis::to_upper(text);
  for (size_t i = 0; i < upper.size(); i += sjis::char_length(upper, i))
    if (!is_valid_dos_char(upper, i)) return false;
  return true;
}

// Offset of the last character for which the test holds, or npos.
template <typename Test> size_t last_char_where(std::string_view text, Test test) {
  size_t found = std::string_view::npos;
  // The walk runs forward because a byte seen from the end cannot be told apart as a single
  // character or the second half of one.
  for (size_t i = 0; i < text.size(); i += sjis::char_length(text, i))
    if (test(text, i)) found = i;
  return found;
}

bool is_path_component(std::string_view part) {
  // The two dot names need their own test: ".." splits into base "." and an empty extension, which
  // is_valid_dos_name refuses.
  return part == "." || part == ".." || is_valid_dos_name(part);
}

bool has_drive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool set_name_error() {
  error_text.set("ファイル名が誤りです。"_sj);
  return false;
}

} // namespace

bool is_valid_dos_char(std::string_view text, size_t pos) {
  if (sjis::char_length(text, pos) == 2) {
    unsigned code = sjis::char_code(text, pos);
    return code != 0x8140 && code != 0x8141 && code != 0x8143;
  }
  auto b = static_cast<unsigned char>(text[pos]);
  if (b >= 0xA1 && b <= 0xDF) return b != 0xA4;
  if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) return true;
  return b < 0x80 && PUNCTUATION.find(static_cast<char>(b)) != std::string_view::npos;
}

bool is_valid_dos_name(std::string_view name) {
  SplitName parts = split_name(name);
  // A base shorter than the name means a dot was found, so "ABC" passes but "ABC." fails on its
  // empty extension. "A.B.C" fails too, as its base "A.B" holds a dot.
  bool dotted = parts.base.size() < name.size();
  return all_valid(parts.base, 8) && (!dotted || all_valid(parts.extension, 3));
}

bool validate_path(std::string_view path) {
  if (has_drive(path)) path.remove_prefix(2);
  // Only one leading separator is dropped; a second leaves an empty component, which is refused.
  // An empty path, "A:" and "\" pass.
  if (!path.empty() && is_separator(path[0])) path.remove_prefix(1);
  while (!path.empty()) {
    size_t end = 0;
    while (end < path.size() && !is_separator(path[end])) end += sjis::char_length(path, end);
    if (!is_path_component(path.substr(0, end))) return false;
    // The last component has no separator after it, so end + 1 would run past the view without the
    // min.
    path.remove_prefix(std::min(end + 1, path.size()));
  }
  return true;
}

bool validate_file_name(std::string_view name) {
  error_text.clear();
  if (name.size() > FILE_NAME_LIMIT) return set_name_error();
  SplitPath parts = split_path(name);
  if (!validate_path(parts.directory) || !is_valid_dos_name(parts.name)) return set_name_error();
  return true;
}

SplitPath split_path(std::string_view path) {
  size_t last = last_char_where(path, [](std::string_view t, size_t i) {
    return sjis::char_length(t, i) == 1 && (is_separator(t[i]) || t[i] == ':');
  });
  // The separator or colon stays with the directory: "A:F.TXT" gives "A:" and "F.TXT".
  size_t cut = last == std::string_view::npos ? 0 : last + 1;
  return {path.substr(0, cut), path.substr(cut)};
}

SplitName split_name(std::string_view name) {
  size_t dot = last_char_where(name, [](std::string_view t, size_t i) {
    return sjis::char_length(t, i) == 1 && t[i] == '.';
  });
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string_view strip_trailing_backslash(std::string_view path) {
  if (path.size() < 2) return path;
  size_t last = sjis::last_char_offset(path);
  if (last != path.size() - 1 || !is_separator(path[last])) return path;
  // "A:\" keeps its backslash, because "A:" alone means the drive's current directory, not its
  // root.
  if (path[last - 1] == ':') return path;
  return path.substr(0, last);
}
