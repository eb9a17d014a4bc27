// The three file blocks and the open-file registry: opening for reading, creating, closing.
// A file being written goes to a new file beside its target (in the same directory as the file
// a symbolic link names), which is flushed to the disk and replaces the target only when
// close_file finds everything written; so a failed save never destroys the old file. A target
// with more than one link (which a new file would split off), in a directory that takes no new
// file, or whose owner a new file cannot have, is written in place, once its new contents are
// complete. The files read and written are remembered, so that a save notices another
// program's change.
#include <cerrno>
#include <map>

#include "core/app_state.h"
#include "core/sjis.h"
#include "dos/dos.h"
#include "dos/dos_entries.h"
#include "dos/drive_table.h"
#include "dos/errors.h"
#include "dos/fatal.h"
#include "dos/file_io.h"

FileBlock worksheet_input_block;
FileBlock output_block;
FileBlock preview_block;

namespace {

constexpr int REGISTRY_SIZE = 32;
constexpr int FIRST_FREE_HANDLE = 5; // DOS keeps 0 to 4 for its standard devices
FileBlock *open_files[REGISTRY_SIZE] = {};
int open_file_count = 0;

// A file this run read or wrote as it was then, and the file its name led to (symbolic links
// followed): another file behind the name, a link where the file was, is another program's
// change as much as new contents are.
struct KnownFile {
  std::string real_path;
  HostEntry state;
};
// By the name the file was opened by and by the file it is, so that a save under another name of
// the same file notices a change too.
std::map<std::string, KnownFile> remembered;

void register_block(FileBlock &block) {
  int slot = FIRST_FREE_HANDLE;
  while (slot < REGISTRY_SIZE && open_files[slot]) ++slot;
  if (slot == REGISTRY_SIZE) fatal_stop("同時オープンするファイルの総数が限界です。"_sj);
  open_files[slot] = &block;
  block.slot = slot;
  ++open_file_count;
}

void unregister_block(FileBlock &block) {
  if (--open_file_count < 0) fatal_stop("内部エラー（$$SOME_FILE_OPEN<0）"_sj);
  if (block.slot >= 0) open_files[block.slot] = nullptr;
}

void refuse_second_open(const FileBlock &block) {
  if (block.open) fatal_stop("ファイルを重複してオープンしようとしています。"_sj);
}

bool fail(DosService service, int dos_error) {
  set_service_error(service, dos_error);
  return false;
}

void start_block(FileBlock &block, std::string_view name, size_t capacity, int handle) {
  block.open = true;
  block.writing = block.write_failed = block.disk_full = block.end_of_file = false;
  block.handle = handle;
  block.capacity = std::min(capacity, FILE_BUFFER_SIZE);
  block.read_position = block.unread = block.pending = 0;
  block.read_budget = UINT64_MAX;
  block.in_place = false;
  block.contents.clear();
  block.name.set(name);
  register_block(block);
}

// Opens what a save of the existing file at target writes: a new file beside it, or the file
// itself when a new file would split its links, cannot be made, or cannot have its owner.
// Returns the handle or -errno.
int open_replacement(const std::string &target, const HostEntry &old, Replacement &r,
                     bool &in_place) {
  int fd = old.links > 1 ? -EMLINK : begin_replacement(dos_host(), target, &old, r);
  in_place = fd == -EMLINK || fd == -EACCES || fd == -EPERM;
  return in_place ? dos_host().open_in_place(target) : fd;
}

void finish_block(FileBlock &block) {
  block.open = false;
  block.handle = block.slot = -1;
}

// The block's flags and the close as one error text, or none.
void close_error(FileBlock &block, int closed) {
  if (closed < 0)
    error_text.set("ファイルクローズエラー。"_sj);
  else if (block.write_failed)
    error_text.set("ファイルの書き込みで異常が発生しました。"_sj);
  else if (block.disk_full)
    error_text.set("ディスク容量限界です。"_sj);
}

// The new file takes the target's place, or goes away when anything failed.
void replace_target(FileBlock &block) {
  bool written = !block.write_failed && !block.disk_full;
  if (written) {
    close_error(block, commit_replacement(dos_host(), block.replacement));
  } else {
    abandon_replacement(dos_host(), block.replacement);
    close_error(block, 0);
  }
  directory_changed(parent_directory(block.host_path));
}

// Everything gathered reaches the file and the disk before the file is closed; what the file
// then is, is taken.
void finish_writing(FileBlock &block) {
  flush_output(block);
  if (block.in_place)
    write_in_place(block);
  else if (!block.write_failed && !block.disk_full && dos_host().sync(block.handle) < 0)
    block.write_failed = true;
  dos_host().stat_handle(block.handle, block.state);
}

// The worksheet and the reports are what a later save must not lose; the preview reads heads.
void remember(const FileBlock &block) {
  if (&block == &preview_block) return;
  KnownFile known{dos_host().real_path(block.host_path), block.state};
  remembered[known.real_path] = known;
  remembered[block.named_path] = known;
}

bool open_host_file(FileBlock &block, const std::string &path, std::string_view name,
                    size_t capacity) {
  int fd = dos_host().open_read(path);
  if (fd < 0) return fail(DosService::Open, dos_error_number(-fd, DosService::Open));
  block.replacement = Replacement{};
  dos_host().stat_handle(fd, block.state);
  block.host_path = block.named_path = path;
  start_block(block, name, capacity, fd);
  return true;
}

// What opening and creating share: the block free, the name test, the path walked; false, with
// error_text set, when the name cannot name a file.
bool resolve_for(FileBlock &block, std::string_view name, DosService service,
                 ResolvedName &resolved) {
  refuse_second_open(block);
  if (!validate_file_name(name)) return false;
  resolve_name(name, resolved);
  return !resolved.error || fail(service, resolved.error);
}

} // namespace

void require_open(const FileBlock &block) {
  if (!block.open) fatal_stop("オープンされていないファイルをアクセスしました。"_sj);
}

bool open_for_reading(FileBlock &block, std::string_view name, size_t capacity) {
  ResolvedName resolved;
  if (!resolve_for(block, name, DosService::Open, resolved)) return false;
  if (!resolved.entry) return fail(DosService::Open, DOS_FILE_NOT_FOUND);
  if (!resolved.entry->info.is_regular) return fail(DosService::Open, DOS_ACCESS_DENIED);
  return open_host_file(block, join_host(resolved.host_dir, resolved.entry->host_name), name,
                        capacity);
}

// The name test as open_for_reading makes it, so that a file opens here exactly when it would
// open by its name.
bool open_found_file(FileBlock &block, const FindRecord &record, size_t capacity) {
  refuse_second_open(block);
  if (!validate_file_name(record.name)) return false;
  if (record.attributes & DOS_DIRECTORY) return fail(DosService::Open, DOS_ACCESS_DENIED);
  return open_host_file(block, record.host_path, record.name, capacity);
}

bool create_file(FileBlock &block, std::string_view name, size_t capacity) {
  ResolvedName resolved;
  if (!resolve_for(block, name, DosService::Create, resolved)) return false;
  const DosEntry *old = resolved.entry;
  if (old && !old->info.is_regular) return fail(DosService::Create, DOS_ACCESS_DENIED);
  std::string target = join_host(resolved.host_dir, old ? old->host_name : resolved.typed_name);
  HostEntry old_file;
  bool replacing = old && dos_host().stat(target, old_file) == 0;
  if (replacing && (!old_file.is_regular || !old_file.writable))
    return fail(DosService::Create, DOS_ACCESS_DENIED);
  if (!replacing && dos_host().name_taken(target))
    return fail(DosService::Create, DOS_ACCESS_DENIED);
  block.named_path = target;
  // A symbolic link is followed: the file it names is the one replaced.
  if (replacing) target = dos_host().real_path(target);
  bool in_place = false;
  int fd = replacing ? open_replacement(target, old_file, block.replacement, in_place)
                     : begin_replacement(dos_host(), target, nullptr, block.replacement);
  if (fd < 0) return fail(DosService::Create, dos_error_number(-fd, DosService::Create));
  if (!block.replacement.scratch.empty()) directory_changed(parent_directory(target));
  block.host_path = target;
  start_block(block, name, capacity, fd);
  block.writing = true;
  block.in_place = in_place;
  return true;
}

bool close_file(FileBlock &block) {
  error_text.clear();
  if (!block.open) {
    error_text.set("オープンされていないファイルをクローズしました。"_sj);
    return false;
  }
  if (block.writing) finish_writing(block);
  if (block.writing && !block.in_place)
    replace_target(block);
  else
    close_error(block, dos_host().close(block.handle));
  unregister_block(block);
  if (error_text.empty()) remember(block);
  finish_block(block);
  return error_text.empty();
}

bool close_all_files() {
  bool any = false;
  for (FileBlock *block : {&worksheet_input_block, &output_block, &preview_block}) {
    if (!block->open) continue;
    any = true;
    if (block->writing && !block->in_place)
      abandon_replacement(dos_host(), block->replacement);
    else
      dos_host().close(block->handle);
    unregister_block(*block);
    finish_block(*block);
  }
  return any;
}

bool changed_by_others(std::string_view name) {
  ResolvedName resolved;
  if (!validate_file_name(name)) return error_text.clear(), false;
  resolve_name(name, resolved);
  if (resolved.error || !resolved.entry) return false;
  std::string named = join_host(resolved.host_dir, resolved.entry->host_name);
  std::string path = dos_host().real_path(named);
  auto known = remembered.find(named);
  if (known == remembered.end()) known = remembered.find(path);
  HostEntry now;
  if (known == remembered.end() || dos_host().stat(path, now) < 0) return false;
  const HostEntry &then = known->second.state;
  return path != known->second.real_path || now.device != then.device || now.inode != then.inode ||
         now.size != then.size || now.modified_ns != then.modified_ns;
}

void forget_remembered_files() { remembered.clear(); }
