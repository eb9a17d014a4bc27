// The menu chooser. The menu text is already on the message line; the position of the text cursor
// alone shows the selected item. A resize moves the message line, and the cursor with it. The
// items are read from the menu text itself, so that a text and its letters cannot disagree.
#include <algorithm>

#include "console/keys.h"
#include "console/screen.h"
#include "core/sjis.h"

std::vector<ChooserItem> menu_items(std::string_view text, int position) {
  std::vector<ChooserItem> items;
  for (size_t i = 0; i < text.size(); i += sjis::char_length(text, i)) {
    bool item = text[i] == '[' && i + 2 < text.size() && text[i + 2] == ']' &&
                sjis::char_length(text, i + 1) == 1;
    if (item)
      items.push_back({position + static_cast<int>(i) + 1,
                       static_cast<KeyCode>(static_cast<unsigned char>(text[i + 1]))});
  }
  return items;
}

std::optional<KeyCode> choose_item(std::span<const ChooserItem> items, int start) {
  const int last = static_cast<int>(items.size());
  int selection = start;
  std::optional<KeyCode> choice;
  show_cursor();
  for (;;) {
    if (selection < 1) selection = last;
    if (selection > last) selection = 1;
    const ChooserItem &selected = items[static_cast<size_t>(selection - 1)];
    place_cursor(message_line(), selected.position);
    KeyCode code = read_key_upper();
    if (code == key::LEFT) --selection;
    if (code == key::RIGHT) ++selection;
    if (code == key::ENTER) choice = selected.key;
    if (std::any_of(items.begin(), items.end(), [code](auto &item) { return item.key == code; }))
      choice = code;
    if (choice || is_cancel(code)) break;
  }
  hide_cursor();
  return choice;
}

std::optional<KeyCode> choose_from_menu(std::string_view text, int start) {
  message(text);
  return choose_item(menu_items(text), start);
}
