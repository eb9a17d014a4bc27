// The preview of a file in the selector, read character by character from the head of the file.
// 160 characters take at most 320 bytes; the bound on the bytes read only cuts long runs of the
// NUL and 1Ah bytes that reading skips, so that a large zero-filled or sparse file (a disk image)
// is previewed as quickly as any other.
#include "files/preview.h"

#include "core/sjis.h"
#include "dos/dos.h"
#include "files/dir_listing.h"

namespace {

constexpr int PREVIEW_CHARACTER_LIMIT = 160;
constexpr uint64_t PREVIEW_BYTE_LIMIT = 4096;

// A title underlined or framed with these shows as its words.
bool is_frame_character(unsigned code) { return code == '-' || code == '='; }

} // namespace

bool PreviewBuilder::add(unsigned code) {
  if (bytes_.size() >= PREVIEW_WIDTH) return false;
  // Delimiters are never copied, nor the frame characters before the first word.
  if (sjis::is_word_delimiter(code) || (bytes_.empty() && is_frame_character(code))) return true;
  std::string character = sjis::code_bytes(code);
  if (bytes_.size() + character.size() <= PREVIEW_WIDTH) bytes_ += character;
  return bytes_.size() < PREVIEW_WIDTH;
}

std::string PreviewBuilder::text() const {
  std::string padded = bytes_;
  padded.resize(PREVIEW_WIDTH, ' ');
  return padded;
}

std::string read_preview(const FindRecord &record) {
  PreviewBuilder preview;
  if (record.size == 0 || !open_found_file(preview_block, record, FILE_BUFFER_SIZE))
    return preview.text();
  preview_block.read_budget = PREVIEW_BYTE_LIMIT;
  for (int n = 0; n < PREVIEW_CHARACTER_LIMIT; ++n) {
    unsigned code = read_char(preview_block);
    if (preview_block.end_of_file || !preview.add(code)) break;
  }
  close_file(preview_block);
  return preview.text();
}
