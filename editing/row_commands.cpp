// Inserting an empty row at the current row and deleting the current row. Only the texts move;
// formulas keep naming the same addresses, and the values are left to the recalculation.
#include "core/app_state.h"
#include "core/sheet.h"
#include "editing/after_change.h"
#include "editing/confirmation.h"
#include "editing/editing.h"

namespace {

void copy_row_texts(int from, int to) {
  for (int c = 1; c <= COLUMN_COUNT; ++c) set_cell_text(c, to, cell_text(c, from));
}

void empty_row_texts(int row) {
  for (int c = 1; c <= COLUMN_COUNT; ++c) set_cell_text(c, row, "");
}

} // namespace

// Row 150's texts are lost.
void insert_row() {
  if (!confirm("一行挿入!!"_sj, "   [Y]挿入  [N]中止"_sj)) return;
  for (int k = ROW_COUNT; k > app.current_row; --k) copy_row_texts(k - 1, k);
  empty_row_texts(app.current_row);
  finish_row_change();
}

void delete_row() {
  if (!confirm("一行削除!!"_sj, "   [Y]削除  [N]中止"_sj)) return;
  for (int k = app.current_row; k < ROW_COUNT; ++k) copy_row_texts(k + 1, k);
  empty_row_texts(ROW_COUNT);
  finish_row_change();
}
