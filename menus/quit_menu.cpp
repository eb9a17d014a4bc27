// The quit menu: save and quit, or quit without saving.
#include "console/keys.h"
#include "console/screen.h"
#include "files/worksheet.h"
#include "menus/menus.h"

namespace {

// Quits only when the save completed; otherwise the main menu comes back on [Q].
MenuOutcome save_and_quit() {
  if (!save_worksheet(true)) return MenuOutcome::MenuAgain;
  pause(SHORT_PAUSE);
  return MenuOutcome::Quit;
}

} // namespace

MenuOutcome quit_menu() {
  app.main_menu_item = 4;
  std::optional<KeyCode> choice = choose_from_menu("  終了   [W]保存する  [Q]しない"_sj, 1);
  if (choice == 'W') return save_and_quit();
  if (choice == 'Q') return MenuOutcome::Quit;
  return MenuOutcome::MenuAgain;
}
