// The workbook's cells: the pass, how the engine reads each cell, and each formula mapped to its
// form's workbook formula when the engine's exact result (computed here in 64 bits) is mta's.
#include "exchange/workbook_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/evaluate.h"
#include "calc/formula.h"
#include "calc/formula_functions.h"
#include "calc/number.h"
#include "core/to_index.h"
#include "exchange/workbook_forms.h"

namespace {

constexpr int CELL_COUNT = COLUMN_COUNT * ROW_COUNT;
// A number text has a number only with at most this many digits: a double gives them all back.
constexpr size_t MAX_NUMBER_DIGITS = 15;

// A cell's place in the pass: row by row, left to right.
int pass_place(int col, int row) { return (row - 1) * COLUMN_COUNT + (col - 1); }

struct FormulaResult {
  bool formula = false;
  bool valid = false;
  bool one_decimal = false;
  int32_t value = 0;  // what the cell stores, what other formulas read
  int64_t tenths = 0; // a one-decimal result in tenths: "-3.5" is -35
};

// What the pass gave: each cell's operand value after it, each formula's result.
struct Pass {
  std::vector<int32_t> after = std::vector<int32_t>(CELL_COUNT);
  std::vector<FormulaResult> results = std::vector<FormulaResult>(CELL_COUNT);
};

void note_operands(std::vector<int32_t> &values) {
  for (int row = 1; row <= ROW_COUNT; ++row)
    for (int col = 1; col <= COLUMN_COUNT; ++col)
      values[to_index(pass_place(col, row))] = cell_operand_value(col, row);
}

// 3.5 as 35, -0.5 as -5: the first decimal has the sign of the rounded quotient.
int64_t tenths_of(RoundedQuotient quotient) { return int64_t{quotient.q} * 10 + quotient.d; }

FormulaResult evaluate_cell(int col, int row) {
  std::optional<Evaluation> evaluation = evaluate_formula_result(col, row);
  FormulaResult result{true, evaluation.has_value(), false, cell_value(col, row), 0};
  if (evaluation && evaluation->one_decimal) {
    result.one_decimal = true;
    result.tenths = tenths_of(*evaluation->one_decimal);
  }
  return result;
}

Pass run_pass() {
  Pass pass;
  for (int row = 1; row <= sheet.used_extent.row; ++row)
    for (int col = 1; col <= sheet.used_extent.col; ++col)
      if (is_formula(cell_text(col, row)))
        pass.results[to_index(pass_place(col, row))] = evaluate_cell(col, row);
  note_operands(pass.after);
  return pass;
}

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digits as an integer over a power of ten, both exact in a double with at most 15 digits, so
// that the one rounding of the division gives the double nearest to the decimal.
double decimal_value(std::string_view whole, std::string_view fraction) {
  int64_t digits = 0;
  for (std::string_view part : {whole, fraction})
    for (char c : part) digits = digits * 10 + (c - '0');
  double scale = 1;
  for (size_t i = 0; i < fraction.size(); ++i) scale *= 10;
  return static_cast<double>(digits) / scale;
}

// A number text whose value, shown in the format made from its digits, gives back the text:
// "12", "-0.5", "12.50" ("0.00"), "007" ("000"). Not "-0", ".5", "5.", "1-2" or long digit rows.
std::optional<WorkbookCell> number_cell(std::string_view text) {
  size_t sign = text.starts_with('-') ? 1 : 0;
  size_t point = text.find('.');
  std::string_view whole =
      text.substr(sign, point == std::string_view::npos ? point : point - sign);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (!all_digits(whole) || (point != std::string_view::npos && !all_digits(fraction)))
    return std::nullopt;
  if (whole.size() + fraction.size() > MAX_NUMBER_DIGITS) return std::nullopt;
  WorkbookCell cell{WorkbookCellKind::Number, decimal_value(whole, fraction), "", ""};
  if (cell.number == 0 && sign) return std::nullopt;
  if (sign) cell.number = -cell.number;
  cell.format = whole.size() > 1 && whole[0] == '0' ? std::string(whole.size(), '0') : "0";
  if (!fraction.empty()) cell.format += "." + std::string(fraction.size(), '0');
  return cell;
}

WorkbookCell text_cell(std::string_view text) {
  return {WorkbookCellKind::Text, 0, "", std::string(text)};
}

// A formula's result with its formula text; the mapping makes it live where it can.
WorkbookCell value_cell(std::string_view text, const FormulaResult &result) {
  if (result.one_decimal)
    return {WorkbookCellKind::FormulaValue, static_cast<double>(result.tenths) / 10, "0.0",
            std::string(text)};
  return {WorkbookCellKind::FormulaValue, static_cast<double>(result.value), "0",
          std::string(text)};
}

// An invalid formula (the pass found one only where a load did not clean up) stays its text.
WorkbookCell written_cell(std::string_view text, const FormulaResult &result) {
  if (text.empty()) return {};
  if (result.formula) return result.valid ? value_cell(text, result) : text_cell(text);
  if (is_numeric_text(text))
    if (std::optional<WorkbookCell> number = number_cell(text)) return *number;
  return text_cell(text);
}

// How the engine reads a cell that a formula reads, for every whole-number input: as a whole
// number, through TRUNC (it may hold a first decimal), or not as mta does (a label, the formula's
// own cell, a formula later in the pass or written as its value, a number beyond 32 bits).
enum class Reading { Whole, Truncated, Label, Unreadable };

struct EngineCell {
  Reading reading = Reading::Whole;
  int64_t whole = 0; // what the engine reads today, through TRUNC where it truncates
  bool formula = false;
};

bool has_decimal_point(const WorkbookCell &cell) {
  return cell.format.find('.') != std::string::npos;
}

// A number cell is read as it is written; a formula cell as it is when it is live.
EngineCell engine_cell(const WorkbookCell &cell, const FormulaResult &result, int32_t mta_reads) {
  switch (cell.kind) {
  case WorkbookCellKind::Empty: return {Reading::Whole, 0, false};
  case WorkbookCellKind::Text: return {Reading::Label, mta_reads, result.formula};
  case WorkbookCellKind::Number: {
    auto whole = static_cast<int64_t>(std::trunc(cell.number));
    if (whole != mta_reads) return {Reading::Unreadable, whole, false};
    return {has_decimal_point(cell) ? Reading::Truncated : Reading::Whole, whole, false};
  }
  case WorkbookCellKind::LiveFormula:
  case WorkbookCellKind::FormulaValue: break;
  }
  return {Reading::Unreadable, result.value, true};
}

std::string literal_text(int32_t value) {
  return value < 0 ? "(" + format_number(value) + ")" : format_number(value);
}

struct EngineOperand {
  std::string text;
  int64_t value = 0;
};

// What the engine formula of a range reads: its text and today's values of its cells.
struct EngineRange {
  std::string text;
  std::vector<int64_t> values;
  bool truncated = false; // an array formula
};

// Maps the cells in the order of the pass, so that a formula's reads are mapped before it.
class Mapper {
public:
  explicit Mapper(const Pass &pass) : pass_(pass) {
    for (int row = 1; row <= ROW_COUNT; ++row)
      for (int col = 1; col <= COLUMN_COUNT; ++col) {
        size_t place = to_index(pass_place(col, row));
        written_[place] = written_cell(cell_text(col, row), pass_.results[place]);
        engine_[place] = engine_cell(written_[place], pass_.results[place], pass_.after[place]);
      }
  }

  // The cell as written, with its formula made live where that is exact.
  WorkbookCell map(int col, int row) {
    size_t place = to_index(pass_place(col, row));
    WorkbookCell &cell = written_[place];
    if (cell.kind != WorkbookCellKind::FormulaValue) return cell;
    if (std::optional<WorkbookCell> live = live_formula(col, row)) {
      cell = *live;
      Reading reading = pass_.results[place].one_decimal ? Reading::Truncated : Reading::Whole;
      engine_[place] = {reading, pass_.results[place].value, true};
    }
    return cell;
  }

private:
  // The engine cell at place as the formula at reader reads it.
  EngineCell read(int place, int reader) const {
    EngineCell cell = engine_[to_index(place)];
    if (place == reader || (cell.formula && place > reader)) cell.reading = Reading::Unreadable;
    return cell;
  }

  std::optional<EngineOperand> operand(std::string_view text, int reader) const {
    if (is_number_literal(text)) {
      int32_t value = parse_number(text).value;
      return EngineOperand{literal_text(value), value};
    }
    CellRef ref = parse_cell_ref(text);
    EngineCell cell = read(pass_place(ref.col, ref.row), reader);
    std::string name = cell_reference(ref.col, ref.row);
    switch (cell.reading) {
    case Reading::Whole: return EngineOperand{name, cell.whole};
    case Reading::Truncated: return EngineOperand{"TRUNC(" + name + ")", cell.whole};
    case Reading::Label:
    case Reading::Unreadable: break;
    }
    return std::nullopt;
  }

  // SUM skips a label, which mta must read as 0; TRUNC of a label is no number.
  std::optional<EngineRange> range(CellRef low, CellRef high, int reader) const {
    EngineRange range;
    bool label = false;
    for (int row = low.row; row <= high.row; ++row)
      for (int col = low.col; col <= high.col; ++col) {
        EngineCell cell = read(pass_place(col, row), reader);
        if (cell.reading == Reading::Unreadable) return std::nullopt;
        if (cell.reading == Reading::Label && cell.whole != 0) return std::nullopt;
        label = label || cell.reading == Reading::Label;
        range.truncated = range.truncated || cell.reading == Reading::Truncated;
        range.values.push_back(cell.reading == Reading::Label ? 0 : cell.whole);
      }
    if (label && range.truncated) return std::nullopt;
    range.text = cell_reference(low.col, low.row) + ":" + cell_reference(high.col, high.row);
    if (range.truncated) range.text = "TRUNC(" + range.text + ")";
    return range;
  }

  // The holes of the formula's form and the values its exact result is computed from.
  struct Filled {
    FormHoles holes;
    std::vector<int64_t> operands;
    bool array = false;
  };

  std::optional<Filled> fill(const FormulaParts &parts, int reader) const {
    Filled filled;
    if (formula_function(parts.form)) {
      CellRef from = parse_cell_ref(parts.first);
      CellRef to = parse_cell_ref(parts.second);
      CellRef low{std::min(from.col, to.col), std::min(from.row, to.row)};
      CellRef high{std::max(from.col, to.col), std::max(from.row, to.row)};
      std::optional<EngineRange> cells = range(low, high, reader);
      if (!cells) return std::nullopt;
      int count = (high.row - low.row) + (high.col - low.col) + 1;
      filled.holes.r = cells->text;
      filled.holes.n = std::to_string(count);
      filled.operands = cells->values;
      filled.array = cells->truncated;
      return filled;
    }
    std::optional<EngineOperand> left = operand(parts.first, reader);
    if (!left) return std::nullopt;
    filled.holes.a = left->text;
    filled.operands.push_back(left->value);
    if (parts.form == FormulaForm::SingleOperand) return filled;
    std::optional<EngineOperand> right = operand(parts.second, reader);
    if (!right) return std::nullopt;
    filled.holes.b = right->text;
    filled.operands.push_back(right->value);
    return filled;
  }

  std::optional<WorkbookCell> live_formula(int col, int row) const {
    FormulaParts parts = parse_formula(cell_text(col, row));
    const WorkbookForm *form = workbook_form(parts.form, parts.op);
    if (!form) return std::nullopt;
    int reader = pass_place(col, row);
    std::optional<Filled> filled = fill(parts, reader);
    if (!filled) return std::nullopt;
    const FormulaResult &result = pass_.results[to_index(reader)];
    // mta computes modulo 2^32: its result is the exact one exactly when that fits in 32 bits.
    int64_t exact = form->exact(filled->operands);
    bool decimal = shows_one_decimal(parts.form, parts.op);
    if (exact != (decimal ? result.tenths : result.value)) return std::nullopt;
    WorkbookCell cell = written_[to_index(reader)];
    cell.kind = WorkbookCellKind::LiveFormula;
    cell.text = "=" + fill_form(form->pattern, filled->holes);
    if (filled->array) cell.text = "{" + cell.text + "}";
    cell.array = filled->array;
    return cell;
  }

  const Pass &pass_;
  std::vector<WorkbookCell> written_ = std::vector<WorkbookCell>(CELL_COUNT);
  std::vector<EngineCell> engine_ = std::vector<EngineCell>(CELL_COUNT);
};

} // namespace

WorkbookSheet workbook_sheet() {
  update_used_extent();
  Pass pass = run_pass();
  Mapper mapper(pass);
  WorkbookSheet result;
  result.cols = sheet.used_extent.col;
  result.rows = sheet.used_extent.row;
  for (int row = 1; row <= result.rows; ++row)
    for (int col = 1; col <= result.cols; ++col) result.cells.push_back(mapper.map(col, row));
  return result;
}
