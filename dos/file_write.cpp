// Writing text through a file block: lines with CR LF, gathered in the block's buffer; texts
// over 128 bytes go to the file directly. A short write marks the disk full, any other failure
// the write failed; after either, the block writes nothing more (close_file reports it). A block
// that writes its file in place gathers everything in memory and writes it at close_file, over
// the old contents, which are put back when that write fails.
#include <cerrno>
#include <cstring>

#include "dos/dos.h"
#include "dos/file_io.h"
#include "dos/host.h"

namespace {

constexpr size_t DIRECT_WRITE_OVER = 128;

enum class Outcome { WRITTEN, DISK_FULL, FAILED };

bool stopped(const FileBlock &block) { return block.write_failed || block.disk_full; }

Outcome write_all(int handle, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = dos_host().write(handle, data.data(), data.size());
    if (n == 0 || n == -ENOSPC || n == -EDQUOT || n == -EFBIG) return Outcome::DISK_FULL;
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

// The old bytes that the new contents will cover, and one more when the old file is longer;
// false when they cannot be read (and so could not be put back).
bool read_old_head(const FileBlock &block, std::string &old) {
  old.assign(block.contents.size() + 1, '\0');
  size_t got = 0;
  for (ssize_t n = 1; got < old.size() && n > 0; got += static_cast<size_t>(n)) {
    n = dos_host().read(block.handle, old.data() + got, old.size() - got);
    if (n < 0) return false;
  }
  old.resize(got);
  return true;
}

Outcome write_at_start(int handle, std::string_view data) {
  return dos_host().seek(handle, 0) < 0 ? Outcome::FAILED : write_all(handle, data);
}

// Puts the old bytes back; an old file that the new contents outgrew is cut to its length.
void restore(const FileBlock &block, std::string_view old) {
  if (write_at_start(block.handle, old) != Outcome::WRITTEN) return;
  if (old.size() <= block.contents.size()) dos_host().truncate(block.handle, old.size());
  dos_host().sync(block.handle);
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

// The new contents are written over the old and flushed before the old file's tail is cut:
// until then every old byte can be put back.
void write_in_place(FileBlock &block) {
  std::string old;
  if (!read_old_head(block, old)) return note(block, Outcome::FAILED);
  Outcome outcome = write_at_start(block.handle, block.contents);
  if (outcome == Outcome::WRITTEN && (dos_host().sync(block.handle) < 0 ||
                                      dos_host().truncate(block.handle, block.contents.size()) < 0))
    outcome = Outcome::FAILED;
  note(block, outcome);
  if (outcome != Outcome::WRITTEN) return restore(block, old);
  if (dos_host().sync(block.handle) < 0) note(block, Outcome::FAILED);
}
