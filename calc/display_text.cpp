// The display text of a cell: numbers and results right-aligned (asterisks when too long), labels
// and formulas with calculation off left-aligned and cut at a whole character.
#include "calc/display_text.h"

#include <algorithm>

#include "calc/evaluate.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/sjis.h"

namespace {

constexpr std::string_view FILLER_ASTERISKS = "****************************************";
// right_aligned cuts its asterisks from this text, so it must be as long as the widest column.
static_assert(FILLER_ASTERISKS.size() == MAX_COLUMN_WIDTH);

size_t shown_width(int col) {
  return static_cast<size_t>(std::clamp(column_width(col), 1, MAX_COLUMN_WIDTH));
}

DisplayText right_aligned(std::string_view text, size_t width) {
  DisplayText shown;
  // A number that does not fit is replaced as a whole, since cut digits would read as another
  // number: 12345 in width 4 shows four asterisks.
  if (text.size() > width) {
    shown.set(FILLER_ASTERISKS.substr(0, width));
  } else {
    shown.set(blanks(static_cast<int>(width - text.size())));
    shown.append(text);
  }
  return shown;
}

DisplayText left_aligned(std::string_view text, size_t width) {
  DisplayText shown;
  // A double-byte character that would cross the column's edge is left out, and the blanks make up
  // for it: two such characters in width 3 give one character and one blank. That is why the
  // padding counts from shown.size().
  shown.set(text.substr(0, sjis::fitting_length(text, width)));
  shown.append(blanks(static_cast<int>(width - shown.size())));
  return shown;
}

} // namespace

DisplayText cell_display_text(int col, int row) {
  std::string_view text = cell_text(col, row);
  size_t width = shown_width(col);
  if (is_numeric_text(text)) return right_aligned(text, width);
  // Evaluating here also stores the result in the cell, so drawing a formula updates the value
  // that other cells read.
  if (is_formula(text) && app.calc_mode) {
    std::optional<ResultText> result = evaluate_formula(col, row);
    return result ? right_aligned(*result, width) : DisplayText{};
  }
  return left_aligned(text, width);
}

std::string cell_value_text(int col, int row) {
  std::string_view text = cell_text(col, row);
  if (!is_formula(text) || !app.calc_mode) return std::string(text);
  std::optional<ResultText> result = evaluate_formula(col, row);
  return result ? result->str() : std::string();
}
