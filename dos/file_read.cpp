// Reading text through a file block: whole lines (LF ends a line; trailing CR, NUL and 1Ah of
// the line are dropped) and single characters (a Shift-JIS pair as one code). A read error
// counts as the end of the file: a load keeps whatever it read. A line reads at most 64 KiB of
// the file: a line with no end within them ends the file, so that a load reads a bounded amount
// of any file.
#include "core/cp932_layout.h"
#include "core/sjis.h"
#include "dos/dos.h"
#include "dos/fatal.h"
#include "dos/file_io.h"
#include "dos/host.h"

namespace {

constexpr size_t LINE_READ_LIMIT = 64 * 1024;

// A block without a buffer reads one byte at a time; a spent read budget is the end of the file.
bool refill(FileBlock &block) {
  size_t count = std::max<size_t>(block.capacity, 1);
  if (block.read_budget < count) count = static_cast<size_t>(block.read_budget);
  ssize_t n = count > 0 ? dos_host().read(block.handle, block.buffer.data(), count) : 0;
  block.read_position = 0;
  block.unread = n > 0 ? static_cast<size_t>(n) : 0;
  block.read_budget -= block.unread;
  return block.unread > 0;
}

void consume(FileBlock &block, size_t count) {
  block.read_position += count;
  block.unread -= count;
}

void drop_line_end_bytes(LineBuffer &line) {
  std::string_view kept = line;
  while (!kept.empty() && is_line_end_byte(kept.back())) kept.remove_suffix(1);
  line.set(kept);
}

// A line over the line buffer keeps the characters that fit whole; the rest is dropped.
void append_piece(FileBlock &block, LineBuffer &line, std::string_view piece, bool &overflow) {
  if (overflow) return;
  size_t room = LINE_CAPACITY - line.size();
  if (piece.size() <= room) {
    line.append(piece);
    return;
  }
  if (block.capacity == 0) fatal_stop("ファイル内に異常に長い行(1Kﾊﾞｲﾄ超)が有ります。"_sj);
  line.append(piece.substr(0, room));
  std::string_view last = line.last_char();
  if (last.size() == 1 && sjis::is_lead_byte(static_cast<unsigned char>(last[0])))
    line.drop_last(1);
  overflow = true;
}

// Whatever the buffer and the file still hold is never read.
void end_reading(FileBlock &block) {
  block.unread = 0;
  block.read_budget = 0;
}

int next_byte(FileBlock &block) {
  if (block.unread == 0 && !refill(block)) return -1;
  auto b = static_cast<unsigned char>(block.buffer[block.read_position]);
  consume(block, 1);
  return b;
}

} // namespace

bool read_line(FileBlock &block, LineBuffer &line) {
  require_open(block);
  line.clear();
  if (block.end_of_file) return false;
  bool overflow = false, ended = false;
  for (size_t taken = 0; !ended && (block.unread > 0 || refill(block));) {
    std::string_view unread(block.buffer.data() + block.read_position, block.unread);
    size_t lf = unread.find('\n');
    ended = lf != std::string_view::npos;
    consume(block, ended ? lf + 1 : unread.size());
    append_piece(block, line, unread.substr(0, lf), overflow);
    if (!ended && (taken += unread.size()) >= LINE_READ_LIMIT) end_reading(block);
  }
  drop_line_end_bytes(line);
  block.end_of_file = !ended && line.empty();
  return !block.end_of_file;
}

unsigned read_char(FileBlock &block) {
  require_open(block);
  for (int b; !block.end_of_file && (b = next_byte(block)) >= 0;) {
    if (b == 0 || b == 0x1A) continue;
    if (!cp932_layout::is_lead(static_cast<unsigned>(b))) return static_cast<unsigned>(b);
    int trail = next_byte(block);
    return trail < 0 ? static_cast<unsigned>(b) : static_cast<unsigned>(b * 256 + trail);
  }
  block.end_of_file = true;
  return 0;
}
