// Reading text through a file block: whole lines (LF ends a line; trailing CR, NUL and 1Ah of
// every piece are dropped) and single characters (a Shift-JIS pair as one code). A read error
// counts as the end of the file: a load keeps whatever it read.
#include "core/sjis.h"
#include "dos/dos.h"
#include "dos/fatal.h"
#include "dos/file_io.h"
#include "dos/host.h"

namespace {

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

std::string_view without_line_end_bytes(std::string_view piece) {
  while (!piece.empty() && (piece.back() == '\r' || piece.back() == '\0' || piece.back() == 0x1A))
    piece.remove_suffix(1);
  return piece;
}

// A line over the line buffer keeps the characters that fit whole; the rest is dropped.
void append_piece(FileBlock &block, LineBuffer &line, std::string_view piece, bool &overflow) {
  piece = without_line_end_bytes(piece);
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

int next_byte(FileBlock &block) {
  if (block.unread == 0 && !refill(block)) return -1;
  auto b = static_cast<unsigned char>(block.buffer[block.read_position]);
  consume(block, 1);
  return b;
}

bool is_pair_lead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

} // namespace

bool read_line(FileBlock &block, LineBuffer &line) {
  require_open(block);
  line.clear();
  if (block.end_of_file) return false;
  bool overflow = false;
  for (bool filled = block.unread > 0 || refill(block); filled; filled = refill(block)) {
    std::string_view unread(block.buffer.data() + block.read_position, block.unread);
    size_t lf = unread.find('\n');
    consume(block, lf == std::string_view::npos ? unread.size() : lf + 1);
    append_piece(block, line, unread.substr(0, lf), overflow);
    if (lf != std::string_view::npos) return true;
  }
  block.end_of_file = line.empty();
  return !block.end_of_file;
}

unsigned read_char(FileBlock &block) {
  require_open(block);
  for (int b; !block.end_of_file && (b = next_byte(block)) >= 0;) {
    if (b == 0 || b == 0x1A) continue;
    if (!is_pair_lead(b)) return static_cast<unsigned>(b);
    int trail = next_byte(block);
    return trail < 0 ? static_cast<unsigned>(b) : static_cast<unsigned>(b * 256 + trail);
  }
  block.end_of_file = true;
  return 0;
}
