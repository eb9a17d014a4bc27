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

constexpr int CHOICE_POSITIONS[4] = {22, 31, 40, 0};
constexpr KeyCode CHOICE_KEYS[4] = {'Y', 'R', 'N', 0};
constexpr int NAME_POSITION = 14;
constexpr int CHANGED_POSITIONS[4] = {38, 49, 0, 0};
constexpr KeyCode CHANGED_KEYS[4] = {'Y', 'N', 0, 0};

// Whether to go on over another program's change; Enter and Esc keep its file.
bool overwrite_change() {
  message("  他のプログラムで変更されています  [Y]上書き  [N]中止"_sj);
  choose_item(1, 2, 2, message_line(), CHANGED_POSITIONS, CHANGED_KEYS);
  return app.last_key == 'Y';
}

// A new name typed over the old one; false when cancelled or left empty.
bool ask_new_name() {
  message("  リネーム?＞"_sj);
  std::string name = app.input_buffer.str();
  return !edit_line(name, NAME_POSITION) && !app.input_buffer.empty();
}

} // namespace

bool confirm_overwrite() {
  while (find_first(app.input_buffer)) {
    if (changed_by_others(app.input_buffer) && !overwrite_change()) return false;
    message("  上書いいですか?   [Y]更新  [R]改名  [N]中止"_sj);
    choose_item(1, 3, 1, message_line(), CHOICE_POSITIONS, CHOICE_KEYS);
    if (app.last_key == 'Y') return true;
    if (app.last_key != 'R' || !ask_new_name()) return false;
  }
  return true;
}
