// The clean-up question: asked before an invalid formula is cleared, with the cell still holding
// it.
#include <string>

#include "calc/formula.h"
#include "console/keys.h"
#include "console/screen.h"
#include "core/sheet.h"
#include "core/sjis.h"
#include "editing/confirmation.h"

void ask_before_clearing(int col, int row) {
  std::string text = " 無効の"_sj;
  text += cell_reference(col, row);
  text += "(";
  text += cell_text(col, row);
  text += ")をｸﾘｱします [実行]確認"_sj;
  message(text);
  wait_enter_key();
}
