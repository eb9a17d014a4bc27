// Writing text through a file block: lines with CR LF, gathered in the block's buffer; texts
// over 128 bytes go to the file directly. A short write marks the disk full, any other failure
// the write failed; after either, the block writes nothing more (close_file reports it).
#include <cerrno>
#include <cstring>

#include "dos/dos.h"
#include "dos/file_io.h"
#include "dos/host.h"

namespace {

constexpr size_t DIRECT_WRITE_OVER = 128;

bool stopped(const FileBlock &block) { return block.write_failed || block.disk_full; }

void write_direct(FileBlock &block, std::string_view data) {
  while (!data.empty() && !stopped(block)) {
    ssize_t n = dos_host().write(block.handle, data.data(), data.size());
    if (n == 0 || n == -ENOSPC || n == -EDQUOT || n == -EFBIG)
      block.disk_full = true;
    else if (n < 0)
      block.write_failed = true;
    else
      data.remove_prefix(static_cast<size_t>(n));
  }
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
