// Reading the zip directory for the declared sizes (orcus inflates a part whole, at the size the
// directory declares), then orcus's zip reader for the parts.
#include "exchange/workbook_reader/zip_parts.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

namespace {

// A workbook of one 7 x 150 sheet is a few kilobytes, its sheet part some 100 KB at most; these
// bounds leave room for workbooks with other large sheets while keeping a hostile file's cost
// small (a part is inflated whole, and a sheet beyond 150 rows is refused anyway).
constexpr size_t MAX_FILE = 32 * 1024 * 1024;
constexpr size_t MAX_PART = 32 * 1024 * 1024;
constexpr uint32_t END_OF_DIRECTORY = 0x06054b50;
constexpr uint32_t DIRECTORY_ENTRY = 0x02014b50;
constexpr uint32_t LOCAL_HEADER = 0x04034b50;
constexpr size_t LOCAL_HEADER_SIZE = 30;
constexpr size_t END_RECORD_SIZE = 22;
constexpr size_t ENTRY_SIZE = 46;
constexpr size_t MAX_COMMENT = 0xFFFF;

uint32_t little(const std::vector<unsigned char> &bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

std::vector<unsigned char> read_file(const std::string &path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(std::strerror(errno));
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    throw std::runtime_error("not a regular file");
  }
  if (static_cast<size_t>(status.st_size) > MAX_FILE) {
    close(fd);
    throw std::runtime_error("larger than 32 MiB");
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(status.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      close(fd);
      throw std::runtime_error(got < 0 ? std::strerror(errno) : "shorter than its size");
    }
    done += static_cast<size_t>(got);
  }
  close(fd);
  return bytes;
}

// The offset of the end-of-directory record: the last signature in the final 22 + 65535 bytes.
size_t end_record(const std::vector<unsigned char> &bytes) {
  if (bytes.size() < END_RECORD_SIZE) throw std::runtime_error("not a zip file");
  size_t lowest = bytes.size() > END_RECORD_SIZE + MAX_COMMENT
                      ? bytes.size() - END_RECORD_SIZE - MAX_COMMENT
                      : 0;
  for (size_t at = bytes.size() - END_RECORD_SIZE + 1; at-- > lowest;)
    if (little(bytes, at, 4) == END_OF_DIRECTORY) return at;
  throw std::runtime_error("not a zip file");
}

// The larger of the sizes that the directory entry and the part's own header declare (orcus
// allocates by the header's), when the compressed data lies within the file; else a size beyond
// any bound.
size_t declared_size(const std::vector<unsigned char> &bytes, size_t entry) {
  size_t header = little(bytes, entry + 42, 4);
  if (header + LOCAL_HEADER_SIZE > bytes.size() || little(bytes, header, 4) != LOCAL_HEADER)
    return SIZE_MAX;
  size_t data =
      header + LOCAL_HEADER_SIZE + little(bytes, header + 26, 2) + little(bytes, header + 28, 2);
  size_t compressed = std::max<size_t>(little(bytes, entry + 20, 4), little(bytes, header + 18, 4));
  if (data > bytes.size() || compressed > bytes.size() - data) return SIZE_MAX;
  return std::max<size_t>(little(bytes, entry + 24, 4), little(bytes, header + 22, 4));
}

std::map<std::string, size_t> declared_sizes(const std::vector<unsigned char> &bytes) {
  size_t end = end_record(bytes);
  size_t count = little(bytes, end + 10, 2);
  size_t at = little(bytes, end + 16, 4);
  std::map<std::string, size_t> sizes;
  for (size_t i = 0; i < count; ++i) {
    if (at + ENTRY_SIZE > bytes.size() || little(bytes, at, 4) != DIRECTORY_ENTRY)
      throw std::runtime_error("a damaged zip directory");
    size_t name_length = little(bytes, at + 28, 2);
    size_t skip = name_length + little(bytes, at + 30, 2) + little(bytes, at + 32, 2);
    if (at + ENTRY_SIZE + name_length > bytes.size())
      throw std::runtime_error("a damaged zip directory");
    // Which of two parts of one name a reader takes is anyone's guess: orcus takes the first.
    std::string name(reinterpret_cast<const char *>(bytes.data() + at + ENTRY_SIZE), name_length);
    if (!sizes.emplace(name, declared_size(bytes, at)).second)
      throw std::runtime_error("two parts named " + name);
    at += ENTRY_SIZE + skip;
  }
  return sizes;
}

} // namespace

ZipParts::ZipParts(const std::string &path)
    : bytes_(read_file(path)), sizes_(declared_sizes(bytes_)),
      stream_(std::make_unique<orcus::zip_archive_stream_blob>(bytes_.data(), bytes_.size())),
      archive_(std::make_unique<orcus::zip_archive>(stream_.get())) {
  archive_->load();
}

// Here, where orcus's types are whole.
ZipParts::~ZipParts() = default;

std::string ZipParts::read(const std::string &name) const {
  auto found = sizes_.find(name);
  if (found == sizes_.end()) return "";
  if (found->second > MAX_PART)
    throw std::runtime_error(
        name + (found->second == SIZE_MAX ? ": damaged" : ": larger than 32 MiB unpacked"));
  std::vector<unsigned char> buffer;
  if (!archive_->read_file_entry(name, buffer)) throw std::runtime_error(name + ": cannot be read");
  if (buffer.size() > MAX_PART) throw std::runtime_error(name + ": larger than 32 MiB unpacked");
  return std::string(buffer.begin(), buffer.end());
}
