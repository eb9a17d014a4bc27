// The quit menu: save and quit, or quit without saving.
#include "console/keys.h"
#include "console/screen.h"
#include "files/worksheet.h"
#include "menus/menu_table.h"
#include "menus/menus.h"

namespace {

// Quits only when the save completed; otherwise the main menu comes back on [Q].
void save_and_quit() {
  app.quit_requested = true;
  save_worksheet(true);
  if (is_cancel_key()) {
    pause(SHORT_PAUSE);
    return;
  }
  app.quit_requested = false;
  clear_last_key();
}

} // namespace

void quit_menu() {
  app.main_menu_item = 4;
  open_menu(MenuId::Quit, 1);
  if (app.last_key == 'W')
    save_and_quit();
  else if (app.last_key == 'Q')
    app.quit_requested = true;
  else
    clear_last_key();
}
