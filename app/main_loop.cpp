// The main loop, its key dispatch table and the main menu.
#include "app/main_loop.h"

#include <new>
#include <string>

#include "calc/formula.h"
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "dos/dos.h"
#include "dos/fatal.h"
#include "editing/editing.h"
#include "grid/grid.h"
#include "grid/navigation.h"
#include "menus/menus.h"

namespace {

using Command = void (*)();

// One row of the dispatch table: the command for the plain key, and for the key with 機能 or
// with ｼﾌﾄ where they differ (null: as plain). When both bits are set, 機能 decides.
struct Binding {
  KeyCode code;
  Command plain;
  Command with_function;
  Command with_shift;
};

const Binding DISPATCH_TABLE[] = {
    {key::DOWN, cursor_down, search_down_prompt, search_down},
    {key::UP, cursor_up, search_up_prompt, search_up},
    {key::RIGHT, cursor_right, page_down, page_down},
    {key::LEFT, cursor_left, page_up, page_up},
    {key::PAGE_DOWN, page_down, nullptr, nullptr}, // also the character "7"
    {key::PAGE_UP, page_up, nullptr, nullptr},     // also the character "6"
    {key::ENTER, enter_or_paste, nullptr, nullptr},
    {'C', copy_cell, nullptr, nullptr},
    {'M', move_cell, nullptr, nullptr},
    {'A', jump_to_top, nullptr, nullptr},
    {'Z', jump_to_end, nullptr, nullptr},
    {'J', jump_prompt, nullptr, nullptr},
    {'F', search_down_prompt, nullptr, nullptr},
    {'B', search_up_prompt, nullptr, nullptr},
    {key::DELETE, delete_data, delete_row, delete_row},
    {'D', delete_data, delete_row, delete_row},
    {'H', show_help, nullptr, nullptr},
    {'W', switch_screen_lines, nullptr, nullptr},
    {key::DELETE_ROW, delete_row, nullptr, nullptr},
    {key::INSERT, insert_row, nullptr, nullptr},
    {key::TAB, toggle_calc_mode, nullptr, nullptr},
};

void dispatch(KeyCode code) {
  for (const auto &b : DISPATCH_TABLE) {
    if (b.code != code) continue;
    Command command = b.plain;
    if ((app.shift_state & FUNCTION_BIT) && b.with_function)
      command = b.with_function;
    else if ((app.shift_state & SHIFT_BIT) && !(app.shift_state & FUNCTION_BIT) && b.with_shift)
      command = b.with_shift;
    command();
    return;
  }
}

void show_status_line() {
  std::string ref = app.input_buffer.str();
  message(std::string(blanks(4 - static_cast<int>(ref.size()))) + ref + "＞"_sj +
          std::string(cell_text(app.current_col, app.current_row)));
}

void show_prompt_line() {
  if (!app.copy_pending && !app.move_pending) show_status_line();
}

// A new terminal size at the worksheet: the window is fitted and drawn again, and the message
// line, which moved with the size, shows the current cell again.
void refit_at_worksheet() {
  refit_screen();
  show_prompt_line();
}

// Behind a menu or a question the grid is drawn again; the message line moves with the console.
KeyCode read_worksheet_key() {
  if (take_pending_resize()) refit_at_worksheet();
  ResizeHandler behind = set_resize_handler(refit_at_worksheet);
  KeyCode code = read_command_key();
  set_resize_handler(behind);
  return code;
}

// [W] and a cancel key at the main menu go back to the worksheet; the other items open their
// menus, which set main_menu_item to their own item first.
MenuOutcome carry_out_main_menu_item(std::optional<KeyCode> choice) {
  if (choice == 'F') return file_menu();
  if (choice == 'E') return environment_menu();
  if (choice == 'Q') return quit_menu();
  return MenuOutcome::Completed;
}

// The key read at the worksheet; returns whether the program is to end.
bool carry_out(KeyCode code) {
  if (!is_cancel(code))
    dispatch(code);
  else if (app.copy_pending || app.move_pending)
    app.copy_pending = app.move_pending = false;
  else
    return main_menu();
  return false;
}

// A command that ran out of memory (a directory too large to list, a load) is refused, and the
// program goes on with the sheet, which lives in memory of its own: the files the command had
// open are closed (a file being written abandoned, the old one kept), the worksheet drawn again
// as the command found it, and the reason shown.
void refuse_for_want_of_memory() {
  close_all_files();
  type_control_codes(false);
  set_resize_handler(redraw_grid_at_new_size);
  redraw_window();
  show_cell_cursor();
  show_error(out_of_memory_text());
}

} // namespace

bool main_menu() {
  app.main_menu_item = 1;
  for (;;) {
    hide_cell_cursor();
    std::optional<KeyCode> choice =
        choose_from_menu("  ﾒﾆｭｰ   [W]ﾜｰｸｼｰﾄ  [F]ﾌｧｲﾙ  [E]環境  [Q]終了"_sj, app.main_menu_item);
    MenuOutcome outcome = carry_out_main_menu_item(choice);
    if (outcome == MenuOutcome::Quit) return true;
    if (outcome == MenuOutcome::Completed) {
      app.main_menu_item = 1;
      show_cell_cursor();
      return false;
    }
  }
}

// A cancel key at the worksheet drops a pending copy or move, or else opens the main menu.
void main_loop() {
  home_cell_cursor();
  show_cell_cursor();
  set_resize_handler(redraw_grid_at_new_size);
  set_key_legend(" [H]ﾍﾙﾌﾟ"_sj);
  for (;;) {
    app.input_buffer.set(cell_reference(app.current_col, app.current_row));
    show_prompt_line();
    KeyCode code = read_worksheet_key();
    try {
      if (carry_out(code)) return;
    } catch (const std::bad_alloc &) { refuse_for_want_of_memory(); }
  }
}
