// The cost of the calculation: one full recalculation of the heaviest sheet (every cell an @SUM
// over a whole column of 150 cells) and the display texts of one window of cells.
#include <benchmark/benchmark.h>

#include <string>

#include "calc/display_text.h"
#include "calc/recalc.h"
#include "core/app_state.h"
#include "core/sheet.h"

namespace {

constexpr int WINDOW_ROWS = 22;

// Each cell sums the column to its left (column A sums G), so every sum reads 150 cells of which
// the earlier rows already hold results.
void fill_heaviest_sheet() {
  app = AppState{};
  reset_sheet();
  for (int col = 1; col <= COLUMN_COUNT; ++col) {
    char source = static_cast<char>('A' + (col + COLUMN_COUNT - 2) % COLUMN_COUNT);
    std::string formula = std::string("@SUM(") + source + "1.." + source + "150)";
    for (int row = 1; row <= ROW_COUNT; ++row) set_cell_text(col, row, formula);
  }
}

void BM_RecalculateAllHeaviestSheet(benchmark::State &state) {
  fill_heaviest_sheet();
  for (auto _ : state) {
    recalculate_all();
    benchmark::DoNotOptimize(sheet.cells[0][0].value);
  }
  state.SetItemsProcessed(state.iterations() * COLUMN_COUNT * ROW_COUNT);
}
BENCHMARK(BM_RecalculateAllHeaviestSheet)->Unit(benchmark::kMicrosecond);

// A window's worth of display texts, as one redraw of the grid produces them.
void display_texts_of_a_window() {
  for (int row = 1; row <= WINDOW_ROWS; ++row) {
    for (int col = 1; col <= COLUMN_COUNT; ++col) {
      DisplayText shown = cell_display_text(col, row);
      benchmark::DoNotOptimize(shown.size());
    }
  }
}

void BM_DisplayTextOfAWindow(benchmark::State &state) {
  fill_heaviest_sheet();
  recalculate_all();
  for (auto _ : state) display_texts_of_a_window();
  state.SetItemsProcessed(state.iterations() * COLUMN_COUNT * WINDOW_ROWS);
}
BENCHMARK(BM_DisplayTextOfAWindow)->Unit(benchmark::kMicrosecond);

// The same window of a sheet of plain numbers and labels, nothing to evaluate.
void BM_DisplayTextOfAWindowOfLabels(benchmark::State &state) {
  app = AppState{};
  reset_sheet();
  for (int col = 1; col <= COLUMN_COUNT; ++col)
    for (int row = 1; row <= WINDOW_ROWS; ++row)
      set_cell_text(col, row, row % 2 ? "12345" : "a label text");
  for (auto _ : state) display_texts_of_a_window();
}
BENCHMARK(BM_DisplayTextOfAWindowOfLabels)->Unit(benchmark::kMicrosecond);

} // namespace
