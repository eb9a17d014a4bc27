// The overwrite question before a file is written: replace it, give another name (asked about
// again when that one exists too), or stop. Shared by the worksheet save and the text report.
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

// A new name typed over the old one; false when cancelled or left empty.
bool ask_new_name() {
  message("  リネーム?＞"_sj);
  std::string name = app.input_buffer.str();
  return !edit_line(name, NAME_POSITION) && !app.input_buffer.empty();
}

} // namespace

bool confirm_overwrite() {
  while (find_first(app.input_buffer)) {
    message("  上書いいですか?   [Y]更新  [R]改名  [N]中止"_sj);
    choose_item(1, 3, 1, message_line(), CHOICE_POSITIONS, CHOICE_KEYS);
    if (app.last_key == 'Y') return true;
    if (app.last_key != 'R' || !ask_new_name()) return false;
  }
  return true;
}
