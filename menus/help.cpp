// The help screen: the worksheet keys, written through the standard-output stream from the top
// of a cleared screen; any key returns to the worksheet.
#include <span>
#include <string>

#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "grid/grid.h"
#include "menus/menus.h"

namespace {

struct HelpLine {
  const std::string &text;
  int line_ends; // two make the empty line that follows
};

std::span<const HelpLine> help_lines() {
  static const HelpLine LINES[] = {
      {" ------------------ Mirovant Tabulating Assistant v" MTA_SHORT_VERSION
       " ----------------------"_sj,
       2},
      {" ｼﾞｬﾝﾌﾟ･････[J]   先頭ｼﾞｬﾝﾌﾟ･･[A]    ﾒﾆｭｰ･[終了][取消]   下検索･･･[F][機能+↓]"_sj, 1},
      {" ﾃﾞｰﾀ削除･･･[D]   末尾ｼﾞｬﾝﾌﾟ･･[Z]    ﾃﾞｰﾀ入力･･･[実行]   上検索･･･[B][機能+↑]"_sj, 1},
      {" ﾃﾞｰﾀ複写･･･[C]   前頁ｼﾞｬﾝﾌﾟ･･[機能＋←]or[ｼﾌﾄ＋←]      下再検索････[ｼﾌﾄ＋↓]"_sj, 1},
      {" ﾃﾞｰﾀ移動･･･[M]   次頁ｼﾞｬﾝﾌﾟ･･[機能＋→]or[ｼﾌﾄ＋→]      上再検索････[ｼﾌﾄ＋↑]"_sj, 1},
      {" 計算ﾓｰﾄﾞ･[ﾀﾌﾞ]   行挿入･･････[挿入]or[機能+I]   行削除･･[機能+削除]or[機能+D]"_sj, 1},
      {" 画面行数･･･[W]"_sj, 2},
      {" 何かキーを押して下さい"_sj, 0},
  };
  return LINES;
}

void write_help_text() {
  write_line_end();
  for (const HelpLine &line : help_lines()) {
    write_stdout(line.text);
    for (int n = 0; n < line.line_ends; ++n) write_line_end();
  }
}

void redraw_help() {
  app.screen_lines = read_line_count();
  fit_window();
  clear_screen();
  write_help_text();
}

} // namespace

void show_help() {
  redraw_help();
  ResizeHandler behind = set_resize_handler(redraw_help);
  wait_any_key();
  set_resize_handler(behind);
  redraw_window();
  show_cell_cursor();
}
