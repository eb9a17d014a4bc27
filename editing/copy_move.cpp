// Copying and moving one cell: the command takes the cell into the clipboard and asks for the
// target, which 実行 confirms later (enter_or_paste). The value travels as decimal text.
#include "calc/number.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_state.h"
#include "core/sheet.h"
#include "editing/after_change.h"
#include "editing/editing.h"

Clipboard clipboard;
const ResetEachRun clipboard_each_run(clipboard);

namespace {

void take_into_clipboard(std::string_view prompt) {
  locate(message_line(), MESSAGE_TEXT_POSITION);
  put_text_fill_highlighted(prompt);
  clipboard.clip_text.set(cell_text(app.current_col, app.current_row));
  clipboard.clip_value.set(format_number(cell_value(app.current_col, app.current_row)));
}

void paste_clipboard() {
  set_cell_text(app.current_col, app.current_row, clipboard.clip_text);
  set_cell_value(app.current_col, app.current_row, parse_number(clipboard.clip_value).value);
  finish_cell_change();
}

} // namespace

void copy_cell() {
  take_into_clipboard("複写先?"_sj);
  app.copy_pending = true;
}

void move_cell() {
  take_into_clipboard("移動先?"_sj);
  clipboard.clip_source_col.set(format_number(app.current_col));
  clipboard.clip_source_row.set(format_number(app.current_row));
  app.move_pending = true;
}

void complete_copy() {
  app.copy_pending = false;
  save_restore_point();
  paste_clipboard();
}

// A move onto its own source clears the cell and puts it straight back.
void complete_move() {
  app.move_pending = false;
  save_restore_point();
  clear_cell(parse_number(clipboard.clip_source_col).value,
             parse_number(clipboard.clip_source_row).value);
  paste_clipboard();
}
