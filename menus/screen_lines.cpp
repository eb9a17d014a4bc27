// The screen-lines command: the external screen tool switches the console's line count, and the
// worksheet is drawn again for whatever count the console reports afterwards. A resize of the
// terminal at the worksheet has the same effect without the tool.
#include <string_view>

#include "console/keys.h"
#include "console/screen.h"
#include "dos/command.h"
#include "grid/grid.h"
#include "menus/menus.h"

namespace {

constexpr int STANDARD_LINE_COUNT = 25;

std::string_view screen_tool_command() {
  return app.screen_lines == STANDARD_LINE_COUNT ? "QDX -R" : "QDX";
}

} // namespace

void switch_screen_lines() {
  clear_screen();
  // A tool that is missing or fails changes nothing: the screen is drawn again all the same.
  run_command(screen_tool_command());
  hide_cursor();
  refit_screen();
}

void refit_screen() {
  app.screen_lines = read_line_count();
  redraw_window(); // fits the window to the new line count first
  show_cell_cursor();
}
