// The cell cursor: the current cell highlighted between its edge glyphs, and the current row's
// number un-highlighted; hiding it puts back the separators, the normal cell and the number bar.
#include <string>

#include "calc/display_text.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_state.h"
#include "core/sheet.h"
#include "grid/drawing.h"
#include "grid/grid.h"

bool cell_cursor_shown = false;
const ResetEachRun cell_cursor_shown_each_run(cell_cursor_shown);

namespace {

void draw_cursor_cell(bool shown) {
  cell_cursor_shown = shown;
  Attr cell_attr = shown ? Attr::Highlight : Attr::Normal;
  DisplayText text = cell_display_text(app.current_col, app.current_row);
  int line = app.cursor_line;
  if (app.cursor_left_edge > 3)
    put_glyph(line, app.cursor_left_edge, shown ? GLYPH_HIGHLIGHT_BEGIN : GLYPH_SEPARATOR,
              cell_attr);
  locate(line, app.cursor_left_edge + 1);
  put_attr(text, cell_attr);
  put_glyph(line, output_position(), shown ? GLYPH_HIGHLIGHT_END : GLYPH_SEPARATOR, Attr::Normal);
  put_row_number(line, app.current_row, shown ? Attr::Normal : Attr::Highlight);
}

} // namespace

void show_cell_cursor() { draw_cursor_cell(true); }
void hide_cell_cursor() { draw_cursor_cell(false); }
