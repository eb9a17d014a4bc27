// Writing text through a file block: lines with CR LF, gathered in the block's buffer; texts
// over 128 bytes go to the file directly. A short write marks the disk full, any other failure
// the write failed; after either, the block writes nothing more (close_file reports it). A block
// that writes its file in place gathers everything in memory and writes it at close_file, over
// the old contents, which a backup keeps until then and which are put back when that fails.
#include <cerrno>
#include <cstring>

#include "dos/dos.h"
#include "dos/file_io.h"
#include "dos/host.h"
#include "dos/replace_file.h"

namespace {

constexpr size_t DIRECT_WRITE_OVER = 128;

enum class Outcome { WRITTEN, DISK_FULL, FAILED };

bool stopped(const FileBlock &block) { return block.write_failed || block.disk_full; }

bool is_disk_full(ssize_t n) { return n == 0 || n == -ENOSPC || n == -EDQUOT || n == -EFBIG; }

Outcome write_all(int handle, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = dos_host().write(handle, data.data(), data.size());
    if (is_disk_full(n)) return Outcome::DISK_FULL;
    if (n < 0) return Outcome::FAILED;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return Outcome::WRITTEN;
}

void note(FileBlock &block, Outcome outcome) {
  block.disk_full = block.disk_full || outcome == Outcome::DISK_FULL;
  block.write_failed = block.write_failed || outcome == Outcome::FAILED;
}

void write_direct(FileBlock &block, std::string_view data) {
  if (block.in_place)
    block.contents.append(data);
  else if (!stopped(block))
    note(block, write_all(block.handle, data));
}

void put(FileBlock &block, std::string_view data) {
  if (block.capacity == 0) return write_direct(block, data);
  while (!data.empty()) {
    if (block.pending == block.capacity) flush_output(block);
    size_t n = std::min(block.capacity - block.pending, data.size());
    std::memcpy(block.buffer.data() + block.pending, data.data(), n);
    block.pending += n;
    data.remove_prefix(n);
  }
}

} // namespace

void flush_output(FileBlock &block) {
  write_direct(block, std::string_view(block.buffer.data(), block.pending));
  block.pending = 0;
}

void write_line(FileBlock &block, std::string_view text) {
  require_open(block);
  if (stopped(block)) return;
  if (text.size() > DIRECT_WRITE_OVER) {
    flush_output(block);
    write_direct(block, text);
  } else {
    put(block, text);
  }
  put(block, "\r\n");
}

// The new contents go over the old ones with a backup of them kept meanwhile (see
// dos/replace_file.h); the old contents are put back when that fails.
void write_in_place(FileBlock &block) {
  int result = write_over_with_backup(dos_host(), block.handle, block.host_path, block.contents);
  if (result < 0) note(block, is_disk_full(result) ? Outcome::DISK_FULL : Outcome::FAILED);
}
