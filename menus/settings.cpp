// The settings table, and the effects of the two smallest settings (data output format, OAK
// control). Adding a setting: its field in AppState with its start value, a row here, its effect.
#include "menus/settings.h"

namespace {

KeyCode yes_or_no(bool on) { return on ? 'Y' : 'N'; }

KeyCode calc_mode_choice() { return yes_or_no(app.calc_mode); }

KeyCode output_format_choice() { return static_cast<KeyCode>('0' + app.data_output_format); }
void choose_output_format(KeyCode key) { app.data_output_format = key - '0'; }

KeyCode oak_control_choice() { return yes_or_no(app.oak_control); }
void choose_oak_control(KeyCode key) { app.oak_control = key == 'Y'; }

const std::string NO_MENU;

} // namespace

std::span<const Setting> settings() {
  // Built on first use, after the Shift-JIS texts can be converted.
  static const Setting SETTINGS[] = {
      {'C', "計算ﾓｰﾄﾞ"_sj, "  計算ﾓｰﾄﾞ  [Y]計算あり  [N]計算なし"_sj, calc_mode_choice,
       choose_calc_mode, nullptr},
      {'R', "列幅"_sj, NO_MENU, nullptr, nullptr, column_width_setting},
      {'D', "出力形式"_sj, "  ﾃﾞｰﾀ出力形式   [1]\"値\",\"字\"  [2]値,字  [3]値,\"字\""_sj,
       output_format_choice, choose_output_format, nullptr},
      {'O', "OAK制御"_sj, "  OAK制御   [Y]制御あり  [N]なし"_sj, oak_control_choice,
       choose_oak_control, nullptr},
  };
  return SETTINGS;
}
