// The file selector: the [R] command, its screen (title, list, key help) and its keys.
#include "files/selector.h"

#include <algorithm>
#include <new>
#include <string>

#include "calc/number.h"
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_state.h"
#include "dos/dos.h"
#include "editing/confirmation.h"
#include "files/dir_listing.h"
#include "files/worksheet.h"
#include "grid/grid.h"

StrVar<SEARCH_PATTERN_CAPACITY> search_pattern;
const ResetEachRun search_pattern_each_run(search_pattern);

namespace {

constexpr int COUNT_COLUMN = 71;
constexpr int EMPTY_LIST_POSITION = 27;

struct Selector {
  int highlighted = 0; // the highlighted entry, 1-based; 0 for an empty list
  int highlight_row = 2;
  bool leaving = false;
  bool loaded = false;
  // The title as drawn: a resize while the drive dialog runs draws it again as it was, though the
  // dialog has moved the current path on.
  std::string title;
  // What a resize redraws once the selector is gone: the grid that a load draws.
  ResizeHandler behind_selector = nullptr;
};
Selector selector;
const ResetEachRun selector_each_run(selector);

int first_list_row() { return 2; }
int last_list_row() { return last_window_line(); }
int list_rows() { return window_rows(); }

void show_key_help() { message("  呼出し   ["_sj + "\x1E\x1F" + "]選択  [F]検索  [L]ﾄﾞﾗｲﾌﾞ"_sj); }

void draw_title() {
  selector.title = " " + app.current_path.str() + search_pattern.str();
  title_line(selector.title);
}

void draw_count() {
  locate(1, COUNT_COLUMN);
  std::string count = "数:"_sj + format_number(listing.count);
  if (listing.count == MAX_LIST_ENTRIES) count += "以上!"_sj;
  put_highlighted(count);
}

void draw_entry(int entry, int row) {
  locate(row, 2);
  put_attr(listing.entries[entry - 1].line,
           entry == selector.highlighted ? Attr::Highlight : Attr::Normal);
}

// The entries from first on, as many as the list rows hold.
void draw_entries(int first) {
  for (int row = first_list_row(); row <= last_list_row(); ++row) {
    int entry = first + row - first_list_row();
    if (entry > listing.count) break;
    draw_entry(entry, row);
  }
}

// The directory just left is highlighted where the list shows it; it stands on the last list
// row when it lies beyond the first screenful.
void draw_list() {
  int n = listing.left_match;
  left_directory.clear();
  selector.highlighted = listing.count > 0 ? 1 : 0;
  selector.highlight_row = first_list_row();
  if (n == 0) return draw_entries(1);
  selector.highlighted = n;
  if (n <= list_rows()) {
    selector.highlight_row = n + 1;
    return draw_entries(1);
  }
  selector.highlight_row = last_list_row();
  draw_entries(n - (list_rows() - 1));
}

void show_empty_list() {
  locate(app.screen_lines / 2 - 1, EMPTY_LIST_POSITION);
  put_text("ファイルが見当たりません。"_sj);
}

void refresh() {
  draw_title();
  read_directory();
  draw_count();
  clear_window_area();
  if (listing.count == 0) show_empty_list();
  draw_list();
  show_key_help();
}

// After a resize: the list as it stood, fitted to the new line count, the highlighted entry on
// its row where that row is still there, else on the last one.
void refit_list() {
  app.screen_lines = read_line_count();
  fit_window();
  title_line(selector.title);
  draw_count();
  clear_window_area();
  if (listing.count == 0) return show_empty_list();
  selector.highlight_row = std::min(selector.highlight_row, last_list_row());
  draw_entries(selector.highlighted - (selector.highlight_row - first_list_row()));
}

void move_down() {
  if (selector.highlighted == 0 || selector.highlighted == listing.count) return;
  ++selector.highlighted;
  draw_entry(selector.highlighted - 1, selector.highlight_row);
  if (selector.highlight_row == last_list_row())
    scroll_window(0);
  else
    ++selector.highlight_row;
  draw_entry(selector.highlighted, selector.highlight_row);
}

void move_up() {
  if (selector.highlighted <= 1) return;
  --selector.highlighted;
  draw_entry(selector.highlighted + 1, selector.highlight_row);
  if (selector.highlight_row == first_list_row())
    scroll_window(1);
  else
    --selector.highlight_row;
  draw_entry(selector.highlighted, selector.highlight_row);
}

void search_prompt() {
  message("  検索ﾌｧｲﾙ?＞"_sj);
  bool cancelled = edit_line(search_pattern, PROMPT_ANSWER_POSITION);
  std::string_view typed = app.input_buffer;
  if (!cancelled && !typed.empty() && typed.size() <= SEARCH_PATTERN_CAPACITY)
    search_pattern.set(typed);
  refresh();
}

void drive_change() {
  change_drive();
  refresh();
}

// "A:\DATA\SUB\" gives "SUB", the directory that going up leaves.
std::string_view last_directory_name(std::string_view path) {
  return split_path(strip_trailing_backslash(path)).name;
}

void go_up() {
  left_directory.set(last_directory_name(app.current_path));
  change_directory("..");
  read_current_path();
  refresh();
}

void enter_directory(std::string_view name) {
  left_directory.clear();
  change_directory(name);
  read_current_path();
  refresh();
}

void load_file(std::string_view name) {
  set_resize_handler(selector.behind_selector);
  app.input_buffer.set(name);
  selector.loaded = load_worksheet(ask_before_clearing);
  selector.leaving = true;
}

void choose_entry() {
  if (selector.highlighted == 0) return;
  const DirEntry &entry = listing.entries[selector.highlighted - 1];
  switch (entry.kind) {
  case EntryKind::Parent: go_up(); break;
  case EntryKind::Directory: enter_directory(entry.name); break;
  case EntryKind::File: load_file(entry.name); break;
  }
}

void leave() { selector.leaving = true; }

void act_on_key(KeyCode code) {
  switch (code) {
  case key::DOWN: move_down(); break;
  case key::UP: move_up(); break;
  case 'F': search_prompt(); break;
  case 'L': drive_change(); break;
  case key::ENTER: choose_entry(); break;
  case key::ESCAPE:
  case key::CANCEL: leave(); break;
  }
}

// Back at the worksheet unless a load drew it: after a cancel, and after a load that failed.
void back_to_grid() {
  if (selector.loaded) return;
  redraw_window();
  show_cell_cursor();
}

// A directory too large for the memory left refuses the command as a whole (the main loop says
// why): the drive and directory it started in are current again, not the one it could not list.
void go_back_to(std::string_view path) {
  select_drive(path[0]);
  change_directory(path.substr(2));
  read_current_path();
}

} // namespace

bool run_file_selector() {
  if (search_pattern.empty()) search_pattern.set("*.*");
  left_directory.clear();
  app.file_menu_item = 0;
  find_attribute_mask = SELECTOR_FIND_MASK;
  selector.leaving = selector.loaded = false;
  refresh();
  selector.behind_selector = set_resize_handler(refit_list);
  std::string started_in = app.current_path.str();
  try {
    while (!selector.leaving) act_on_key(read_key_upper());
  } catch (const std::bad_alloc &) {
    set_resize_handler(selector.behind_selector);
    go_back_to(started_in);
    throw;
  }
  set_resize_handler(selector.behind_selector);
  back_to_grid();
  return selector.loaded;
}
