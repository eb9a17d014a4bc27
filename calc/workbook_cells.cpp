// The workbook's cells: the pass, how the engine reads each cell, and each formula mapped to the
// engine's formula when the engine's exact result (computed here in 64 bits) is mta's result.
#include "calc/workbook_cells.h"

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

// What the pass read and gave: each cell's operand value before and after it, each formula's
// result.
struct Pass {
  std::vector<int32_t> before = std::vector<int32_t>(CELL_COUNT);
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
  note_operands(pass.before);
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

// How the engine reads a cell: as an operand (through TRUNC where the workbook holds a fraction)
// and in a SUM over a range, which takes a number as it is and skips a text. A text is no
// operand: engines differ in which texts an operator or N() reads as numbers (Gnumeric's N(" 5")
// is 5, LibreOffice's 0).
struct EngineView {
  std::optional<std::string_view> wrapper; // "" or "TRUNC"; none for a text
  int64_t operand = 0;
  std::optional<int64_t> in_sum; // none where SUM would add a fraction
};

EngineView engine_view(const WorkbookCell &cell, const FormulaResult &result) {
  switch (cell.kind) {
  case WorkbookCellKind::Empty: return {"", 0, 0};
  case WorkbookCellKind::Text: return {std::nullopt, 0, 0};
  case WorkbookCellKind::Number: {
    double whole = std::trunc(cell.number);
    if (whole == cell.number) return {"", static_cast<int64_t>(whole), static_cast<int64_t>(whole)};
    return {"TRUNC", static_cast<int64_t>(whole), std::nullopt};
  }
  case WorkbookCellKind::LiveFormula:
  case WorkbookCellKind::FormulaValue: break;
  }
  if (!result.one_decimal) return {"", result.value, result.value};
  std::optional<int64_t> in_sum;
  if (result.tenths % 10 == 0) in_sum = result.tenths / 10;
  return {"TRUNC", result.value, in_sum};
}

// 10 * a / n rounded to an integer, halves away from zero: a one-decimal result in tenths.
int64_t rounded_tenths(int64_t a, int64_t n) {
  int64_t numerator = 10 * a;
  int64_t tenths = numerator / n;
  int64_t rest = numerator % n;
  if (2 * std::abs(rest) >= std::abs(n)) tenths += (numerator < 0) != (n < 0) ? -1 : 1;
  return tenths;
}

bool fits_32_bits(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

std::string literal_text(int32_t value) {
  return value < 0 ? "(" + format_number(value) + ")" : format_number(value);
}

// One operand of the engine formula: its text and the value the engine reads; none when that is
// not the value mta's pass read, or when it is the formula's own cell.
struct EngineOperand {
  std::string text;
  int64_t value = 0;
  bool literal = false;
};

class Mapper {
public:
  explicit Mapper(const Pass &pass) : pass_(pass) {
    for (int row = 1; row <= ROW_COUNT; ++row)
      for (int col = 1; col <= COLUMN_COUNT; ++col) {
        size_t place = to_index(pass_place(col, row));
        written_[place] = written_cell(cell_text(col, row), pass_.results[place]);
      }
    for (size_t place = 0; place < written_.size(); ++place)
      views_[place] = engine_view(written_[place], pass_.results[place]);
  }

  // The cell as written, with its formula made live where that is exact; the formula cells it
  // reads go to references.
  WorkbookCell map(int col, int row, std::vector<int> &references) const {
    size_t place = to_index(pass_place(col, row));
    WorkbookCell cell = written_[place];
    if (cell.kind != WorkbookCellKind::FormulaValue) return cell;
    std::optional<std::string> live = live_formula(col, row, references);
    if (live) {
      cell.kind = WorkbookCellKind::LiveFormula;
      cell.text = *live;
    }
    return cell;
  }

private:
  // The operand value that the pass gave the formula at place `reader` when it read `place`.
  int32_t read_by_pass(int place, int reader) const {
    return place < reader ? pass_.after[to_index(place)] : pass_.before[to_index(place)];
  }

  bool is_formula_place(int place) const { return pass_.results[to_index(place)].formula; }

  std::optional<EngineOperand> operand(std::string_view text, int reader,
                                       std::vector<int> &references) const {
    if (is_number_literal(text)) {
      int32_t value = parse_number(text).value;
      return EngineOperand{literal_text(value), value, true};
    }
    CellRef ref = parse_cell_ref(text);
    int place = pass_place(ref.col, ref.row);
    if (place == reader) return std::nullopt;
    const EngineView &view = views_[to_index(place)];
    if (!view.wrapper || view.operand != read_by_pass(place, reader)) return std::nullopt;
    if (is_formula_place(place)) references.push_back(place);
    std::string name = cell_reference(ref.col, ref.row);
    std::string wrapped =
        view.wrapper->empty() ? name : std::string(*view.wrapper) + "(" + name + ")";
    return EngineOperand{wrapped, view.operand, false};
  }

  std::optional<std::string> live_formula(int col, int row, std::vector<int> &references) const {
    std::string_view text = cell_text(col, row);
    FormulaParts parts = parse_formula(text);
    const FormulaResult &result = pass_.results[to_index(pass_place(col, row))];
    int reader = pass_place(col, row);
    if (formula_function(parts.form)) return range_formula(parts, result, reader, references);
    std::optional<EngineOperand> left = operand(parts.first, reader, references);
    if (!left) return std::nullopt;
    if (parts.form == FormulaForm::SingleOperand) {
      if (left->value != result.value) return std::nullopt;
      return "=" + left->text;
    }
    std::optional<EngineOperand> right = operand(parts.second, reader, references);
    if (!right) return std::nullopt;
    if (parts.op == '/') return quotient_formula(*left, *right, result);
    int64_t exact = parts.op == '+'   ? left->value + right->value
                    : parts.op == '-' ? left->value - right->value
                                      : left->value * right->value;
    if (exact != result.value) return std::nullopt;
    return "=" + left->text + parts.op + right->text;
  }

  // A divisor that is a cell may be 0, which mta divides into 0.0; a literal 0 has no formula.
  static std::optional<std::string> quotient_formula(const EngineOperand &a, const EngineOperand &n,
                                                     const FormulaResult &result) {
    if (n.literal && n.value == 0) return std::nullopt;
    int64_t tenths = n.value == 0 ? 0 : rounded_tenths(a.value, n.value);
    if (tenths != result.tenths) return std::nullopt;
    std::string rounded = "ROUND(" + a.text + "*10/" + n.text + ",0)/10";
    if (n.literal) return "=" + rounded;
    return "=IF(" + n.text + "=0,0," + rounded + ")";
  }

  std::optional<std::string> range_formula(const FormulaParts &parts, const FormulaResult &result,
                                           int reader, std::vector<int> &references) const {
    CellRef from = parse_cell_ref(parts.first);
    CellRef to = parse_cell_ref(parts.second);
    CellRef low{std::min(from.col, to.col), std::min(from.row, to.row)};
    CellRef high{std::max(from.col, to.col), std::max(from.row, to.row)};
    int64_t sum = 0;
    for (int row = low.row; row <= high.row; ++row)
      for (int col = low.col; col <= high.col; ++col) {
        int place = pass_place(col, row);
        if (place == reader) return std::nullopt;
        const EngineView &view = views_[to_index(place)];
        int32_t read = read_by_pass(place, reader);
        if (!view.in_sum || *view.in_sum != read) return std::nullopt;
        if (is_formula_place(place)) references.push_back(place);
        sum += read;
      }
    if (!fits_32_bits(sum)) return std::nullopt;
    std::string range =
        "SUM(" + cell_reference(low.col, low.row) + ":" + cell_reference(high.col, high.row) + ")";
    if (parts.form == FormulaForm::Sum) return "=" + range;
    // A function the engine is given no formula for is written as its value.
    if (parts.form != FormulaForm::Average) return std::nullopt;
    int count = (high.row - low.row) + (high.col - low.col) + 1;
    if (rounded_tenths(sum, count) != result.tenths) return std::nullopt;
    return "=ROUND(" + range + "*10/" + std::to_string(count) + ",0)/10";
  }

  const Pass &pass_;
  std::vector<WorkbookCell> written_ = std::vector<WorkbookCell>(CELL_COUNT);
  std::vector<EngineView> views_ = std::vector<EngineView>(CELL_COUNT);
};

// Live formulas that read each other in a circle (possible only through cells later in the pass
// whose values the pass left as they were) would be a circular reference to the engine: the
// formula whose reference closes a circle is written as its value instead. Places are pass places;
// every formula lies inside the used extent.
class CircleBreaker {
public:
  CircleBreaker(WorkbookSheet &sheet_cells, const std::vector<std::vector<int>> &reads)
      : sheet_(sheet_cells), reads_(reads) {}

  void run() {
    for (int row = 1; row <= sheet_.rows; ++row)
      for (int col = 1; col <= sheet_.cols; ++col)
        if (mark_[to_index(pass_place(col, row))] == Mark::Unseen) visit(col, row);
  }

private:
  enum class Mark { Unseen, Open, Done };

  WorkbookCell &cell(int col, int row) {
    return sheet_.cells[to_index((row - 1) * sheet_.cols + (col - 1))];
  }

  void visit(int col, int row) {
    int place = pass_place(col, row);
    mark_[to_index(place)] = Mark::Open;
    WorkbookCell &reader = cell(col, row);
    for (int read : reads_[to_index(place)]) {
      if (reader.kind != WorkbookCellKind::LiveFormula) break;
      int read_col = read % COLUMN_COUNT + 1;
      int read_row = read / COLUMN_COUNT + 1;
      if (cell(read_col, read_row).kind != WorkbookCellKind::LiveFormula) continue;
      if (mark_[to_index(read)] == Mark::Open) {
        reader.kind = WorkbookCellKind::FormulaValue;
        reader.text = std::string(cell_text(col, row));
      } else if (mark_[to_index(read)] == Mark::Unseen) {
        visit(read_col, read_row);
      }
    }
    mark_[to_index(place)] = Mark::Done;
  }

  WorkbookSheet &sheet_;
  const std::vector<std::vector<int>> &reads_;
  std::vector<Mark> mark_ = std::vector<Mark>(CELL_COUNT, Mark::Unseen);
};

} // namespace

WorkbookSheet workbook_sheet() {
  update_used_extent();
  Pass pass = run_pass();
  Mapper mapper(pass);
  WorkbookSheet result;
  result.cols = sheet.used_extent.col;
  result.rows = sheet.used_extent.row;
  std::vector<std::vector<int>> reads(CELL_COUNT);
  for (int row = 1; row <= result.rows; ++row)
    for (int col = 1; col <= result.cols; ++col)
      result.cells.push_back(mapper.map(col, row, reads[to_index(pass_place(col, row))]));
  CircleBreaker(result, reads).run();
  return result;
}
