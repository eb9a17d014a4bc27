// The drive change dialog of the file selector: the drive letters on the message line, the text
// cursor on the current one, and the check that the chosen drive answers.
#include <string>

#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_state.h"
#include "dos/dos.h"
#include "files/selector.h"

namespace {

constexpr int FIRST_LETTER_POSITION = 24;
constexpr int NOT_READY_POSITION = 23;

int cursor_letter = 0; // the highlighted letter, 0 for A
const ResetEachRun cursor_letter_each_run(cursor_letter);

void show_dialog() {
  message("  ドライブ変更　　    ["_sj + drive_letters.str() + "]");
  show_cursor();
}

void place_on_letter() { place_cursor(message_line(), FIRST_LETTER_POSITION + cursor_letter); }

void set_path_to_drive() {
  app.current_path.set(std::string(1, static_cast<char>('A' + cursor_letter)) + ":");
}

// Selects the drive of the letter; returns whether DOS took it (otherwise the cursor goes back to
// the current drive).
bool select_letter(int letter) {
  select_drive(static_cast<char>('A' + letter));
  cursor_letter = current_drive() - 'A';
  set_path_to_drive();
  return cursor_letter == letter;
}

void report_not_ready() {
  locate(message_line(), NOT_READY_POSITION);
  put_highlighted("準備ができていません       "_sj);
  pause(SHORT_PAUSE);
  show_dialog();
  set_path_to_drive();
}

// The dialog may end only on a drive that answers.
bool finish() {
  if (query_directory_trapped(current_drive()).not_ready) {
    report_not_ready();
    return false;
  }
  read_current_path();
  hide_cursor();
  return true;
}

// Acts on one key; returns whether the dialog ends.
bool dialog_key(KeyCode code) {
  int last = static_cast<int>(drive_letters.size()) - 1;
  if (code == key::RIGHT && cursor_letter < last) select_letter(cursor_letter + 1);
  if (code == key::LEFT && cursor_letter > 0) select_letter(cursor_letter - 1);
  if (code >= 'A' && code <= 'Z') return select_letter(code - 'A') && finish();
  if (code == key::ENTER || code == key::ESCAPE || code == key::CANCEL) return finish();
  return false;
}

} // namespace

void change_drive() {
  cursor_letter = current_drive() - 'A';
  show_dialog();
  do place_on_letter();
  while (!dialog_key(read_key_upper()));
}
