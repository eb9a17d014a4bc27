// The preview of a file in the selector: up to 32 bytes of its words, taken from its first 160
// characters with the delimiters left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Collects the characters of a preview one after the other.
class PreviewBuilder {
public:
  // Takes one character code (a byte, or lead * 256 + trail); returns false once the preview is
  // full and further characters could not be taken.
  bool add(unsigned code);
  // The preview padded with blanks to 32 bytes.
  std::string text() const;

private:
  std::string bytes_;
};

struct FindRecord;

// The preview of the file that find described, opened without looking for it again; 32 blanks
// for an empty file or one that cannot be opened.
std::string read_preview(const FindRecord &record);
