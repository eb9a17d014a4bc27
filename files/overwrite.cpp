// The overwrite question before a file is written: replace it, give another name (asked about
// again when that one exists too), or stop. Shared by the worksheet save and the text report.
// Before it, a file that another program changed since this run read or wrote it has a question
// of its own, whose first answer keeps the other program's file.
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/sjis.h"
#include "dos/dos.h"
#include "files/worksheet.h"

namespace {

// Whether to go on over another program's change; Enter, N and Esc keep its file.
bool overwrite_change() {
  return choose_from_menu("  他のプログラムで変更されています  [Y]上書き  [N]中止"_sj, 2) == 'Y';
}

// A new name typed over the old one; false when cancelled or left empty.
bool ask_new_name() {
  message("  リネーム?＞"_sj);
  std::string name = app.input_buffer.str();
  return !edit_line(name, PROMPT_ANSWER_POSITION) && !app.input_buffer.empty();
}

} // namespace

bool confirm_overwrite() {
  while (find_first(app.input_buffer)) {
    if (changed_by_others(app.input_buffer) && !overwrite_change()) return false;
    std::optional<KeyCode> choice =
        choose_from_menu("  上書いいですか?   [Y]更新  [R]改名  [N]中止"_sj, 1);
    if (choice == 'Y') return true;
    if (choice != 'R' || !ask_new_name()) return false;
  }
  return true;
}
