// Layer dos/, above editing/: the DOS file, directory and process layer over the host.
//
// The DOS-like file and directory services over the host: drives with a current directory each,
// 8.3 names (with stable aliases for host names that are not 8.3), find first / find next, the
// three buffered text-file blocks with their open-file registry, the name test, the path
// helpers, the command interpreter and the fatal stop.
//
// A service that fails puts its Japanese text into error_text (core/app_state.h) and returns
// normally; the command that called it shows the text and ends. Paths are written with "\" as
// DOS writes them; "/" is accepted as a separator wherever a path is read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/strvar.h"
#include "dos/replace_file.h"

// ---- the host and the start of a run -------------------------------------------------------

// Binds the services to the host: the drives from MTA_DRIVES ("A=/dir;B=/other"; without it one
// drive A: rooted at "/"), the start-up drive and directory from the host's current directory,
// the registry emptied and the find attribute mask 0. A new host starts a new run; the host bound
// again keeps the names that the run gave (see dos/dos_entries.h).
void dos_init(Host &host);
Host &dos_host();

// ---- drives and directories ----------------------------------------------------------------

// The current drive letter, "A" to "Z".
char current_drive();
// Makes the drive current (lower case accepted); a drive the system does not have is ignored.
// A letter outside A to Z is an internal fault.
void select_drive(char letter);
// "\" for a root, "\DATA\SUB\" below it; empty when the drive is not ready. letter 0 means the
// current drive.
std::string current_directory(char letter = 0);

struct TrappedDirectory {
  std::string directory;  // as current_directory gives it
  bool not_ready = false; // the drive did not answer (its mapped directory is missing)
};
// The directory query of the drive change: a drive that is not ready is reported, not asked about.
TrappedDirectory query_directory_trapped(char letter);

// Makes the directory current on its drive (a drive letter in the path does not change the
// current drive). A trailing "\" is removed unless it follows the colon. Errors go to error_text:
// "パス名が誤りです。" or "カレントディレクトリ設定に異常が有ります。".
void change_directory(std::string_view path);

// app.current_path := current drive, ":" and current_directory().
void read_current_path();

// The letters of the drives that the drive change offers: once at start-up, a run from A.
extern StrVar<26> drive_letters;
void probe_drives();

// ---- find first / find next ----------------------------------------------------------------

constexpr uint8_t DOS_READ_ONLY = 0x01;
constexpr uint8_t DOS_HIDDEN = 0x02;
constexpr uint8_t DOS_SYSTEM = 0x04;
constexpr uint8_t DOS_DIRECTORY = 0x10;
constexpr uint8_t DOS_ARCHIVE = 0x20;
// The mask the file selector sets: read-only, hidden, system and directory.
constexpr uint8_t SELECTOR_FIND_MASK = 0x17;

// Ordinary and read-only files always match; hidden, system and directory entries only when the
// mask holds their bit. 0 at start-up.
extern uint8_t find_attribute_mask;

struct FindRecord {
  StrVar<12> name;     // the 8.3 DOS name, "BUDGET~1.TXT"
  StrVar<8> base;      // before the last "." ("." and ".." are not split)
  StrVar<3> extension; // after it
  uint8_t attributes = 0;
  uint32_t size = 0;
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  std::string host_path; // the entry as the host names it, to open it without a search
};
extern FindRecord find_record;

// Files whose extension it names are left out of a find (the file selector leaves out programs)
// before they are examined: no host call is made for them.
using FindExclusion = bool (*)(std::string_view extension);

// The pattern may carry a drive and directory; its name part holds DOS wildcards (* and ?).
// Entries come in DOS order: "." and ".." first (not in a root), then by the bytes of the DOS
// names. Both return whether an entry was found and fill find_record; the exclusion holds for
// the find_next calls that follow.
bool find_first(std::string_view pattern, FindExclusion excluded = nullptr);
bool find_next();

// While one lives, each directory that the services look at between two key reads is listed
// once for all they do, as one user action touches it: the program opens one for its run.
// Without one, every service looks at a directory afresh unless it is known to be unchanged.
class DirectoryActionScope {
public:
  DirectoryActionScope();
  ~DirectoryActionScope();
  DirectoryActionScope(const DirectoryActionScope &) = delete;
  DirectoryActionScope &operator=(const DirectoryActionScope &) = delete;
};

// A command whose questions belong to it (the overwrite question of a save): while it lives,
// its keys do not end the action, so the question and the file's creation share one listing.
class CommandDirectoryAction {
public:
  CommandDirectoryAction();
  ~CommandDirectoryAction();
  CommandDirectoryAction(const CommandDirectoryAction &) = delete;
  CommandDirectoryAction &operator=(const CommandDirectoryAction &) = delete;

private:
  unsigned long held_before_;
};

// ---- text files ------------------------------------------------------------------------------

constexpr size_t FILE_BUFFER_SIZE = 1024;
constexpr size_t LINE_CAPACITY = 1024;
constexpr size_t FILE_NAME_LIMIT = 63;
using LineBuffer = StrVar<LINE_CAPACITY>;

struct FileBlock {
  bool open = false;
  bool writing = false;
  bool write_failed = false;
  bool disk_full = false;
  bool end_of_file = false;
  int handle = -1;     // the host's file descriptor
  int slot = -1;       // the block's place in the open-file registry
  size_t capacity = 0; // 0: no buffer, every read is one byte
  size_t read_position = 0;
  size_t unread = 0;
  uint64_t read_budget = UINT64_MAX; // bytes it may still take from the file; then its end
  size_t pending = 0;                // bytes waiting to be written
  StrVar<FILE_NAME_LIMIT> name;
  std::string host_path;   // the file as the host names it
  std::string named_path;  // the name it was opened by, in its directory (a link not followed)
  Replacement replacement; // a file being written: the new file that replaces it at close
  bool in_place = false;   // a file being written over itself at close, from contents
  std::string contents;
  HostEntry state; // the file as it was opened, or as it was written
  std::array<char, FILE_BUFFER_SIZE> buffer{};
};

// The worksheet load, the output shared by the worksheet save and the text report, and the file
// selector's preview (which reads only the head of a file).
extern FileBlock worksheet_input_block;
extern FileBlock output_block;
extern FileBlock preview_block;

// Both return whether the block is open; on failure error_text holds the reason. Opening a block
// that is open is an internal fault. An opened block may read the whole file (read_budget).
bool open_for_reading(FileBlock &block, std::string_view name, size_t capacity);
// The same for the file that find last described in record, opened by its host path.
bool open_found_file(FileBlock &block, const FindRecord &record, size_t capacity);
// The data goes to a new file beside the target (a symbolic link followed to the file it
// names), flushed to the disk, which replaces the target only when close_file finds everything
// written (see dos/replace_file.h); a failed save leaves the old file as it was. A file with more
// than one link, or in a directory that takes no new file, or whose owner and group a new file
// cannot have, is written in place at close_file, its old contents kept in a backup meanwhile
// and put back when that fails. A name that the directory's listing does not show (a dangling
// symbolic link, a device) is refused, not replaced.
bool create_file(FileBlock &block, std::string_view name, size_t capacity);

// CR, NUL and 1Ah: the bytes that read_line drops from the end of a line.
constexpr bool is_line_end_byte(char b) { return b == '\r' || b == '\0' || b == 0x1A; }
// The next line without its end (trailing CR, NUL and 1Ah removed). Returns false, with an empty
// line and block.end_of_file set, at the end of the file. A line over 1,024 bytes keeps its first
// 1,024 bytes; the next call reads the line after it.
bool read_line(FileBlock &block, LineBuffer &line);
// One character: a byte, or a Shift-JIS lead byte and its second byte as lead * 256 + trail.
// NUL and 1Ah are skipped; 0 at the end of the file.
unsigned read_char(FileBlock &block);
// The text and CR LF; a failure sets the block's error flags, and later writes are skipped.
void write_line(FileBlock &block, std::string_view text);
// Returns whether it closed without error; error_text holds the write or close error otherwise.
// The file that the worksheet load read or that a write made is remembered for the run, as it
// was then (which file it is, its size and modification time).
bool close_file(FileBlock &block);
// Whether the existing file that a save under this name would replace is one that this run
// read or wrote, and another program has changed or replaced it since.
bool changed_by_others(std::string_view name);
// Closes every open block (at exit and at a fatal stop); a file being written is abandoned.
// Returns whether any was open.
bool close_all_files();

// ---- names and paths -------------------------------------------------------------------------

// The name test: a 1-8 character base and an optional 1-3 character extension of valid
// characters, after an optional directory part in path form. On failure error_text is
// "ファイル名が誤りです。".
bool validate_file_name(std::string_view name);
// A name part alone: base and extension of valid characters (lower case is taken as upper).
bool is_valid_dos_name(std::string_view name);
// The character at pos of an upper-case text, as a DOS name may hold it.
bool is_valid_dos_char(std::string_view upper, size_t pos);
// The path form alone (drive, "\", components "." ".." or names), as change_directory tests it.
bool validate_path(std::string_view path);

struct SplitPath {
  std::string_view directory; // up to and including the last "\", "/" or ":"
  std::string_view name;
};
SplitPath split_path(std::string_view path);

struct SplitName {
  std::string_view base;
  std::string_view extension; // after the last ".", without it
};
SplitName split_name(std::string_view name);

// Removes one final "\" (or "/") unless it follows ":" or is the only character.
std::string_view strip_trailing_backslash(std::string_view path);

// ---- programs and internal faults ------------------------------------------------------------

// run_command (dos/command.h) runs "COMSPEC -c command", or /bin/sh when COMSPEC is not set;
// when it cannot be started error_text says why. fatal_stop (dos/fatal.h) ends the program on
// an internal fault.
#include "dos/command.h"
#include "dos/fatal.h"
