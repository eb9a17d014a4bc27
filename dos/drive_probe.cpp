// The drive probe at start-up: the drives answer in a run from A; the first letter that is
// refused ends it.
#include "core/run_state.h"
#include "dos/dos.h"

StrVar<26> drive_letters;
const ResetEachRun drive_letters_each_run(drive_letters);

void probe_drives() {
  drive_letters.clear();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    select_drive(letter);
    if (current_drive() != letter) break;
    drive_letters.append(std::string_view(&letter, 1));
  }
}
