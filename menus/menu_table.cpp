// The menu table and the one way of opening a menu.
#include "menus/menu_table.h"

#include "console/keys.h"
#include "console/screen.h"

const Menu &menu(MenuId id) {
  // Built on first use, after the Shift-JIS texts can be converted.
  static const Menu MENUS[] = {
      {"  ﾌｧｲﾙ   [R]呼出し  [S]保存  [T]結果出力"_sj, 3, {11, 22, 31}, {'R', 'S', 'T'}},
      {"  環境   [C]計算ﾓｰﾄﾞ  [R]列幅  [D]出力形式  [O]OAK制御"_sj,
       4,
       {11, 24, 33, 46},
       {'C', 'R', 'D', 'O'}},
      {"  計算ﾓｰﾄﾞ  [Y]計算あり  [N]計算なし"_sj, 2, {14, 27}, {'Y', 'N'}},
      {"  ﾃﾞｰﾀ出力形式   [1]\"値\",\"字\"  [2]値,字  [3]値,\"字\""_sj,
       3,
       {19, 33, 43},
       {'1', '2', '3'}},
      {"  OAK制御   [Y]制御あり  [N]なし"_sj, 2, {14, 27}, {'Y', 'N'}},
      {"  終了   [W]保存する  [Q]しない"_sj, 2, {11, 24}, {'W', 'Q'}},
  };
  return MENUS[static_cast<int>(id)];
}

void open_menu(MenuId id, int start_item) {
  const Menu &m = menu(id);
  // The chooser looks at all four keys: unused places repeat the last item's key, so that no
  // stray code (such as 0) can pick a missing item.
  KeyCode keys[4];
  for (int i = 0; i < 4; ++i) keys[i] = m.keys[i < m.item_count ? i : m.item_count - 1];
  message(m.text);
  choose_item(1, m.item_count, start_item, message_line(), m.positions, keys);
}
