// The worksheet's cells, widths and used extent, and the classification of cell texts.
#include "core/sheet.h"

#include <algorithm>

#include <memory>

#include "core/run_state.h"
#include "core/to_index.h"

// Every function here works on this one object. Text and value are set separately, so storing a
// text leaves the cell's old value until set_cell_value or a clear changes it.
Sheet sheet;
const ResetEachRun sheet_each_run(sheet);

// No range check: callers keep to 1..7 and 1..150, and A1 is cells[0][0].
Cell &cell_at(int col, int row) { return sheet.cells[col - 1][row - 1]; }
std::string_view cell_text(int col, int row) { return cell_at(col, row).text; }
bool set_cell_text(int col, int row, std::string_view text) {
  return cell_at(col, row).text.set(text);
}
int32_t cell_value(int col, int row) { return cell_at(col, row).value; }
void set_cell_value(int col, int row, int32_t value) { cell_at(col, row).value = value; }

void clear_cell(int col, int row) {
  cell_at(col, row).text.clear();
  cell_at(col, row).value = 0;
}

// Widths and used extent stay as they are; only reset_sheet restores those.
void clear_sheet() {
  for (int c = 1; c <= COLUMN_COUNT; ++c)
    for (int r = 1; r <= ROW_COUNT; ++r) clear_cell(c, r);
}

void clear_values() {
  for (auto &column : sheet.cells)
    for (auto &cell : column) cell.value = 0;
}

int32_t column_width(int col) { return sheet.column_widths[to_index(col - 1)]; }
void set_column_width(int col, int32_t width) { sheet.column_widths[to_index(col - 1)] = width; }

int column_width_sum() {
  int sum = 0;
  for (int c = 1; c <= COLUMN_COUNT; ++c) sum += column_width(c);
  return sum;
}

void bring_widths_into_range() {
  for (int col = 1; col <= COLUMN_COUNT; ++col)
    set_column_width(col, std::clamp<int32_t>(column_width(col), 1, MAX_COLUMN_WIDTH));
  // The clamp comes first, so seven columns of width 1 sum to 7, and a sum over 71 guarantees a
  // wider column before col runs out. Seven widths of 40 end as 40, 26, 1, 1, 1, 1, 1.
  for (int col = COLUMN_COUNT, sum = column_width_sum(); sum > MAX_WIDTH_SUM; --sum) {
    while (column_width(col) == 1) --col;
    set_column_width(col, column_width(col) - 1);
  }
}

// With default widths, S(2) = 3 + 11 + 11 = 25.
int separator_column(int i) {
  int s = 3;
  for (int c = 1; c <= i; ++c) s += column_width(c) + 1;
  return s;
}

void update_used_extent() {
  for (int c = 1; c <= COLUMN_COUNT; ++c)
    for (int r = 1; r <= ROW_COUNT; ++r)
      if (!cell_text(c, r).empty()) {
        if (r > sheet.used_extent.row) sheet.used_extent.row = r;
        if (c > sheet.used_extent.col) sheet.used_extent.col = c;
      }
}

// Only characters are checked, not their order, so "1-2" and "." pass too.
bool is_numeric_text(std::string_view text) {
  for (char ch : text)
    if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-')) return false;
  return true;
}

bool is_formula(std::string_view text) {
  return !text.empty() && (text[0] == '+' || text[0] == '@');
}

void reset_sheet() {
  std::destroy_at(&sheet); // made again in place, without a temporary sheet on the stack
  std::construct_at(&sheet);
}
