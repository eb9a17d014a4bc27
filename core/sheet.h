// Layer core/, the ground: the data model and text (StrVar, sheet, AppState, Shift-JIS, CP932);
// it includes from no other folder.
//
// The worksheet: 7 columns (A-G, numbered 1-7) by 150 rows of cells, the column widths and the
// used extent. One global instance, `sheet`; every access takes a column in 1..7 and a row in
// 1..150. A cell is its text, exactly as typed or read, and a signed 32-bit value; its kind is
// derived from the text whenever it is needed and never stored.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/strvar.h"

constexpr int COLUMN_COUNT = 7;
constexpr int ROW_COUNT = 150;
constexpr size_t CELL_TEXT_CAPACITY = 40;
constexpr int DEFAULT_COLUMN_WIDTH = 10;
constexpr int MAX_COLUMN_WIDTH = 40;
// The widths add up to at most this, so that the grid keeps within 80 positions beside its nine
// of row numbers, corner and separators.
constexpr int MAX_WIDTH_SUM = 71;

struct Cell {
  StrVar<CELL_TEXT_CAPACITY> text;
  int32_t value = 0;
};

struct UsedExtent {
  int32_t col = 0; // highest column that held text in this run, 0 for none
  int32_t row = 0; // highest row that held text in this run, 0 for none
};

constexpr std::array<int32_t, COLUMN_COUNT> default_column_widths() {
  std::array<int32_t, COLUMN_COUNT> widths{};
  widths.fill(DEFAULT_COLUMN_WIDTH);
  return widths;
}

// Its defaults are the sheet a run starts with: every cell empty with value 0, widths 10, the
// used extent (0, 0).
struct Sheet {
  Cell cells[COLUMN_COUNT][ROW_COUNT];
  std::array<int32_t, COLUMN_COUNT> column_widths = default_column_widths();
  UsedExtent used_extent;
};

extern Sheet sheet;

Cell &cell_at(int col, int row);
std::string_view cell_text(int col, int row);
// Refuses a text over 40 bytes: the cell keeps its old text. Returns whether it was stored.
bool set_cell_text(int col, int row, std::string_view text);
int32_t cell_value(int col, int row);
void set_cell_value(int col, int row, int32_t value);
void clear_cell(int col, int row);
void clear_sheet();
void clear_values();

int32_t column_width(int col);
void set_column_width(int col, int32_t width);
int column_width_sum();
// Each width to 1..40; then, while they add up to more than 71, the rightmost column wider than
// 1 gives up one position: what a load does with the widths it reads.
void bring_widths_into_range();
// S(i) = 3 + (w1+1) + ... + (wi+1): the screen column of the separator after column i (S(0) = 3).
int separator_column(int i);

// Raises the two marks of used_extent to cover every non-empty text; never lowers them.
void update_used_extent();

// Every character is "0"-"9", "." or "-" (the empty text passes).
bool is_numeric_text(std::string_view text);
// The first character is "+" or "@".
bool is_formula(std::string_view text);

// The sheet as a run starts it.
void reset_sheet();
