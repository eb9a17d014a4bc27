// The selection of the current column's header cell, shown while a column width is set: the
// header cell normal between the edge glyphs, in the highlighted bar.
#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_state.h"
#include "core/sheet.h"
#include "grid/drawing.h"
#include "grid/grid.h"

bool column_header_selected = false;
const ResetEachRun column_header_selected_each_run(column_header_selected);

namespace {

void draw_header_cell(bool selected) {
  column_header_selected = selected;
  int c = app.current_col;
  Attr bar = selected ? Attr::Normal : Attr::Highlight;
  if (c > 1)
    put_glyph(1, separator_column(c - 1), selected ? GLYPH_HIGHLIGHT_END : GLYPH_SEPARATOR,
              selected ? Attr::Normal : Attr::Highlight);
  locate(1, separator_column(c - 1) + 1);
  put_attr(column_header_text(c), bar);
  if (c == COLUMN_COUNT)
    put_glyph(1, output_position(), selected ? GLYPH_SEPARATOR : GLYPH_HIGHLIGHT_END, Attr::Normal);
  else
    put_glyph(1, output_position(), selected ? GLYPH_HIGHLIGHT_BEGIN : GLYPH_SEPARATOR,
              Attr::Highlight);
}

} // namespace

void select_column_header() { draw_header_cell(true); }
void deselect_column_header() { draw_header_cell(false); }
