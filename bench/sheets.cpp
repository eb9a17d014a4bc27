// The benchmark sheets as the worksheet format holds them (format 2: texts as they are, CR LF).
#include "bench/sheets.h"

#include <algorithm>
#include <cctype>

#include "core/sheet.h"

namespace {

const char WIDTH_LINE[] = "\x81\xA6\x97\xF1\x95\x9D 10 10 10 10 10 10 10\r\n"; // ※列幅

char column_letter(int col) { return static_cast<char>('A' + col - 1); }

std::string row_sum(int row) {
  std::string r = std::to_string(row);
  return "@SUM(A" + r + "..F" + r + ")";
}

} // namespace

std::string heaviest_sheet_file() {
  std::string file;
  for (int row = 1; row <= ROW_COUNT; ++row) {
    for (int col = 1; col <= COLUMN_COUNT; ++col) {
      // The column to the left, wrapping round: column 1 gives (1 + 7 - 2) % 7 + 1 = 7, which is
      // G, and column 2 gives A. Adding COLUMN_COUNT first keeps the dividend from going negative
      // at column 1.
      char source = column_letter((col + COLUMN_COUNT - 2) % COLUMN_COUNT + 1);
      file += std::string(col > 1 ? "," : "") + "@SUM(" + source + "1.." + source + "150)";
    }
    file += "\r\n";
  }
  return file + WIDTH_LINE;
}

std::string typical_sheet_file() {
  std::string file;
  for (int row = 1; row <= ROW_COUNT; ++row) {
    // The last column is left to row_sum. The numbers run from 148 (37 + 101 + 10) to 6166, so at
    // this sheet size the modulo changes nothing.
    for (int col = 1; col < COLUMN_COUNT; ++col)
      file += std::to_string((row * 37 + col * 101) % 9000 + 10) + ",";
    file += row_sum(row) + "\r\n";
  }
  return file + WIDTH_LINE;
}

namespace {

// "@SUM(A1..F1)" as sc writes it: "@sum(A0:F0)".
std::string sc_expression(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A reference is a letter A to G directly before a digit. It keeps its capital while its row
    // drops by one, so G150 becomes G149.
    if (c >= 'A' && c <= 'G' && i + 1 < text.size() && std::isdigit(text[i + 1])) {
      size_t end = i + 1;
      while (end < text.size() && std::isdigit(text[end])) ++end;
      out += c + std::to_string(std::stoi(text.substr(i + 1, end - i - 1)) - 1);
      i = end - 1;
    } else if (text.compare(i, 2, "..") == 0) {
      out += ':';
      ++i;
    } else {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

} // namespace

std::string sc_sheet_file(const std::string &worksheet_file) {
  std::string out;
  int row = 0;
  // Stopping after ROW_COUNT rows keeps the width line at the end of the worksheet file from being
  // read as cells.
  for (size_t start = 0; start < worksheet_file.size() && row < ROW_COUNT; ++row) {
    size_t end = worksheet_file.find("\r\n", start);
    std::string line = worksheet_file.substr(start, end - start);
    start = end + 2;
    int col = 0;
    for (size_t field = 0; field <= line.size(); ++col) {
      // With no further comma the field runs to the end of the line, and field then passes
      // line.size(), which ends the loop.
      size_t comma = std::min(line.find(',', field), line.size());
      std::string text = line.substr(field, comma - field);
      field = comma + 1;
      if (!text.empty())
        out += "let " + std::string(1, static_cast<char>('A' + col)) + std::to_string(row) + " = " +
               sc_expression(text) + "\n";
    }
  }
  return out;
}
