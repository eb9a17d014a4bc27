// The display text of the current cell: numbers and results right-aligned (asterisks when too
// long), labels and formulas with calculation off left-aligned and cut at a whole character.
#include "calc/display_text.h"

#include <algorithm>

#include "calc/evaluate.h"
#include "calc/recalc.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/sjis.h"

namespace {

constexpr std::string_view FILLER_ASTERISKS = "****************************************";
static_assert(FILLER_ASTERISKS.size() == MAX_COLUMN_WIDTH);

size_t current_width() {
  return static_cast<size_t>(std::clamp(column_width(app.current_col), 1, MAX_COLUMN_WIDTH));
}

DisplayText right_aligned(std::string_view text, size_t width) {
  DisplayText shown;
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
  shown.set(text.substr(0, sjis::fitting_length(text, width)));
  shown.append(blanks(static_cast<int>(width - shown.size())));
  return shown;
}

// An invalid formula shows nothing, or is cleared after the prompt in the clean-up mode.
DisplayText formula_result(size_t width) {
  app.formula_invalid = false;
  if (std::optional<ResultText> result = evaluate_formula()) return right_aligned(*result, width);
  if (!app.clear_invalid_formulas) return {};
  clear_invalid_formula_after_prompt();
  return right_aligned("", width);
}

} // namespace

DisplayText current_cell_display_text() {
  std::string_view text = cell_text(app.current_col, app.current_row);
  size_t width = current_width();
  if (is_numeric_text(text)) return right_aligned(text, width);
  if (is_formula(text) && app.calc_mode) return formula_result(width);
  return left_aligned(text, width);
}

std::string cell_value_text() {
  std::string_view text = cell_text(app.current_col, app.current_row);
  if (!is_formula(text) || !app.calc_mode) return std::string(text);
  app.formula_invalid = false;
  std::optional<ResultText> result = evaluate_formula();
  return result ? result->str() : std::string();
}

std::string cell_display_text() { return current_cell_display_text().str(); }
