// The parts of a workbook's zip file, read whole into memory and each part inflated only when its
// declared size is within bounds, so that a zip bomb costs nothing but its refusal.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orcus {
class zip_archive;
class zip_archive_stream_blob;
} // namespace orcus

class ZipParts {
public:
  // Throws std::runtime_error when the file cannot be read, is too large or is no zip file.
  explicit ZipParts(const std::string &path);
  ~ZipParts();

  bool has(const std::string &name) const { return sizes_.contains(name); }
  // The part's bytes; empty when there is none. Throws when it is too large or cannot be inflated.
  std::string read(const std::string &name) const;

private:
  std::vector<unsigned char> bytes_;
  std::map<std::string, size_t> sizes_; // each part's declared uncompressed size
  std::unique_ptr<orcus::zip_archive_stream_blob> stream_;
  std::unique_ptr<orcus::zip_archive> archive_;
};
