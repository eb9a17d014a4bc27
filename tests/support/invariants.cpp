// The state record's invariants and the watch that checks them key by key.
#include "tests/support/invariants.h"

#include "core/app_state.h"
#include "core/sheet.h"

namespace {

std::string number(int value) { return std::to_string(value); }

// The column width setting moves the current column with the header selection (its header cell
// shown normal in the highlighted bar), not the cell cursor; it puts both back in column A when it
// ends. The header line stays in sight whatever the terminal's size.
bool in_column_width_setting(const VirtualConsole &console) {
  int first = separator_column(app.current_col - 1) + 1;
  return first <= 80 && !(console.cell(1, first).flags & ATTR_HIGHLIGHT);
}

} // namespace

std::string state_invariant_violation(const VirtualConsole &console) {
  int lines = app.screen_lines;
  if (app.current_col < 1 || app.current_col > COLUMN_COUNT)
    return "current_col " + number(app.current_col) + " out of 1..7";
  if (app.current_row < 1 || app.current_row > ROW_COUNT)
    return "current_row " + number(app.current_row) + " out of 1..150";
  if (app.cursor_line < 2 || app.cursor_line > lines - 2)
    return "cursor_line " + number(app.cursor_line) + " out of 2.." + number(lines - 2);
  if (window_top_row() < 1) return "window top row " + number(window_top_row()) + " below 1";
  int last_row = window_top_row() + window_rows() - 1;
  if (last_row > ROW_COUNT) return "window last row " + number(last_row) + " above 150";
  int left_edge = separator_column(app.current_col - 1);
  if (app.cursor_left_edge != left_edge && !in_column_width_setting(console))
    return "cursor_left_edge " + number(app.cursor_left_edge) +
           " is not S(c-1) = " + number(left_edge);
  return "";
}

InvariantWatch::InvariantWatch(Scenario &scenario) : scenario_(scenario) {
  scenario_.keys.before_key = check;
  scenario_.keys.before_key_context = this;
}

InvariantWatch::~InvariantWatch() { scenario_.keys.before_key = nullptr; }

void InvariantWatch::check(void *self) {
  auto &watch = *static_cast<InvariantWatch *>(self);
  if (!watch.violation_.empty()) throw ScriptExhausted();
  std::string broken = state_invariant_violation(watch.scenario_.console);
  if (broken.empty() && watch.scenario_.console.faults() > 0)
    broken = number(watch.scenario_.console.faults()) + " writes outside the screen";
  if (!broken.empty()) {
    watch.violation_ = broken + " after " + std::to_string(watch.keys_checked_) + " keys";
    throw ScriptExhausted();
  }
  ++watch.keys_checked_;
}
