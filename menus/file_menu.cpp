// The file menu: load through the file selector, save, write the text report. It opens on the
// item used last of the selector and the report; a save leaves that as it was.
#include "console/keys.h"
#include "files/report.h"
#include "files/selector.h"
#include "files/worksheet.h"
#include "menus/menus.h"

namespace {

// The remembered item is set before the command runs, so that it holds even when the command
// is cancelled at once.
bool load_through_selector() {
  app.file_menu_item = 0;
  return run_file_selector();
}

bool save_from_file_menu() { return save_worksheet(false); }

bool report_from_file_menu() {
  app.file_menu_item = 2;
  return write_text_report();
}

// Each command returns whether it was carried out.
struct FileItem {
  KeyCode key;
  bool (*command)();
};
const FileItem FILE_ITEMS[] = {
    {'R', load_through_selector},
    {'S', save_from_file_menu},
    {'T', report_from_file_menu},
};

} // namespace

MenuOutcome file_menu() {
  app.main_menu_item = 2;
  std::optional<KeyCode> choice =
      choose_from_menu("  ﾌｧｲﾙ   [R]呼出し  [S]保存  [T]結果出力"_sj, app.file_menu_item + 1);
  for (const auto &item : FILE_ITEMS)
    if (choice == item.key) return item.command() ? MenuOutcome::Completed : MenuOutcome::MenuAgain;
  return MenuOutcome::MenuAgain;
}
