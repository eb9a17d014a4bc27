// choose_item: the menu chooser. The menu text is already on the message line; the position of
// the text cursor alone shows the selected item. A resize moves the message line, and the
// cursor with it.
#include "console/keys.h"
#include "console/screen.h"

void choose_item(int first, int last, int start, int line, const int positions[4],
                 const KeyCode keys[4]) {
  int selection = start;
  int above_message_line = message_line() - line; // the line moves with the message line
  show_cursor();
  for (;;) {
    if (selection < first) selection = last;
    if (selection > last) selection = first;
    place_cursor(message_line() - above_message_line, positions[selection - 1]);
    KeyCode code = read_key_upper();
    if (code == key::LEFT) --selection;
    if (code == key::RIGHT) ++selection;
    if (code == key::ENTER) {
      app.last_key = keys[selection - 1];
      break;
    }
    bool item_key = false;
    for (int i = 0; i < 4; ++i) item_key = item_key || code == keys[i];
    if (code == key::ESCAPE || code == key::CANCEL || item_key) break;
  }
  hide_cursor();
}
