// The environment menu, made from the settings table: its text, its items and what each does.
#include <algorithm>

#include "console/keys.h"
#include "console/screen.h"
#include "menus/menus.h"
#include "menus/settings.h"

namespace {

// "  環境   [C]計算ﾓｰﾄﾞ  [R]列幅  ...": each item two blanks after the one before. Made by a
// function of its own, not a lambda: clang 14 crashes on the Shift-JIS literal inside one.
std::string make_environment_menu_text() {
  std::string t = "  環境 "_sj;
  for (const Setting &s : settings()) t += "  [" + std::string(1, char(s.letter)) + "]" + s.label;
  return t;
}

// The item of the current value's key, counted from 1.
int current_choice(const Setting &setting) {
  std::vector<ChooserItem> items = menu_items(setting.choices);
  auto at = std::find_if(items.begin(), items.end(),
                         [&](const ChooserItem &item) { return item.key == setting.current(); });
  return static_cast<int>(at - items.begin()) + 1;
}

MenuOutcome run_setting(const Setting &setting) {
  if (setting.choices.empty()) return setting.procedure();
  std::optional<KeyCode> choice = choose_from_menu(setting.choices, current_choice(setting));
  if (!choice) return MenuOutcome::MenuAgain;
  setting.choose(*choice);
  message("  設定完了"_sj);
  pause(SHORT_PAUSE);
  return MenuOutcome::Completed;
}

} // namespace

const std::string &environment_menu_text() {
  static const std::string text = make_environment_menu_text();
  return text;
}

MenuOutcome environment_menu() {
  app.main_menu_item = 3;
  std::optional<KeyCode> choice = choose_from_menu(environment_menu_text(), app.env_menu_item);
  std::span<const Setting> rows = settings();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (choice != rows[i].letter) continue;
    app.env_menu_item = static_cast<int>(i) + 1;
    return run_setting(rows[i]);
  }
  return MenuOutcome::MenuAgain;
}
