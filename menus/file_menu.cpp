// The file menu: load through the file selector, save, write the text report. It opens on the
// item used last of the selector and the report; a save leaves that as it was.
#include "console/keys.h"
#include "files/report.h"
#include "files/selector.h"
#include "files/worksheet.h"
#include "menus/menu_table.h"
#include "menus/menus.h"

namespace {

// The remembered item is set before the command runs, so that it holds even when the command
// is cancelled at once.
void load_through_selector() {
  app.file_menu_item = 0;
  run_file_selector();
}

void save_from_file_menu() { save_worksheet(false); }

void report_from_file_menu() {
  app.file_menu_item = 2;
  write_text_report();
}

struct FileItem {
  KeyCode key;
  void (*command)();
};
const FileItem FILE_ITEMS[] = {
    {'R', load_through_selector},
    {'S', save_from_file_menu},
    {'T', report_from_file_menu},
};

} // namespace

void file_menu() {
  app.main_menu_item = 2;
  open_menu(MenuId::File, app.file_menu_item + 1);
  if (is_cancel_key()) {
    clear_last_key();
    return;
  }
  for (const auto &item : FILE_ITEMS)
    if (item.key == app.last_key) item.command();
}
