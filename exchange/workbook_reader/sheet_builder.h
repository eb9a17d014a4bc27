// What both formats' readers share: cells kept within the limits, the first one beyond them
// noted, and the reading stopped there.
#pragma once

#include <stdexcept>

#include "exchange/workbook_content.h"

// Thrown to end the reading of a sheet at its first cell beyond the limits.
struct BeyondLimits : std::exception {};

class SheetBuilder {
public:
  SheetBuilder(const WorkbookRequest &request, SourceSheet &sheet)
      : request_(request), sheet_(sheet) {
    sheet_.widths.assign(static_cast<size_t>(request.max_col), 0);
  }

  static bool holds_something(const SourceCell &cell) {
    return cell.value.kind != SourceValueKind::Empty || !cell.formula.empty() ||
           !cell.comment.empty();
  }

  // Keeps a cell within the limits; at the first one beyond them that holds something, notes it
  // and throws BeyondLimits. Throws std::runtime_error for one that has no place on a sheet.
  void add(SourceCell cell) {
    if (!holds_something(cell)) return;
    // A place before A1: a cell without a reference that comes before any row, or a row "0".
    if (cell.col < 1 || cell.row < 1) throw std::runtime_error("a cell before A1");
    if (cell.col > request_.max_col || cell.row > request_.max_row) {
      sheet_.beyond = std::move(cell);
      throw BeyondLimits{};
    }
    sheet_.cells.push_back(std::move(cell));
  }

  void width(int col, double characters) {
    if (col >= 1 && col <= request_.max_col)
      sheet_.widths[static_cast<size_t>(col - 1)] = characters;
  }

  void merged(SourceRange range) { sheet_.merged.push_back(range); }

private:
  const WorkbookRequest &request_;
  SourceSheet &sheet_;
};

// "B12" (with or without $ marks) as column 2, row 12; 0, 0 when it is no reference.
inline std::pair<int, int> parse_a1(std::string_view text) {
  long col = 0, row = 0;
  size_t at = 0;
  while (at < text.size() && text[at] == '$') ++at;
  size_t letters = at;
  while (at < text.size() && text[at] >= 'A' && text[at] <= 'Z' && at - letters < 3)
    col = col * 26 + (text[at++] - 'A' + 1);
  if (at == letters) return {0, 0};
  while (at < text.size() && text[at] == '$') ++at;
  size_t digits = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digits < 8)
    row = row * 10 + (text[at++] - '0');
  if (at == digits || at != text.size() || row == 0) return {0, 0};
  return {static_cast<int>(col), static_cast<int>(row)};
}
