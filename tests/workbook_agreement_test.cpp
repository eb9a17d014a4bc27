// Other engines agree with mta: the workbooks that mta --convert-to xlsx writes for the examples
// and for random worksheets weighted to the edges (32-bit wrapping, division, averages, formulas
// further down, labels whose leading number counts, invalid formulas, Japanese texts, widths),
// recalculated by Gnumeric and LibreOffice, show every cell as mta --print --csv does; so do their
// cached values, read without a recalculation. openpyxl reads what the workbooks hold: the
// examples' formulas are all live, every other formula is live or kept in a comment, the sheet
// has the file's name and widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "calc/formula_functions.h"
#include "core/cp932.h"
#include "core/sheet.h"
#include "exchange/workbook_forms.h"
#include "exchange/workbook_formula_reading.h"
#include "tests/support/engines.h"
#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

// The sanitizer build runs the same checks on fewer sheets.
#ifdef MTA_SANITIZED
constexpr int RANDOM_SHEETS = 60;
constexpr int LIBREOFFICE_SAMPLE = 15;
#else
constexpr int RANDOM_SHEETS = 300;
constexpr int LIBREOFFICE_SAMPLE = 60;
#endif

// ---- Random worksheets -------------------------------------------------------------------------

// Texts in UTF-8; the file is written in Shift-JIS.
const char *const NUMBER_TEXTS[] = {
    "0",    "1",     "-1",    "2",          "7",           "10",          "100",
    "-7",   "46341", "65536", "2147483647", "-2147483648", "2147483648",  "4294967295",
    "12.9", "-12.5", "0.5",   "-0.5",       "12.50",       "007",         "1-2",
    "-",    ".",     "1.2.3", "-0",         ".5",          "99999999999", "123456789012345",
    "1.96", "-1.94"};
const char *const LABEL_TEXTS[] = {"abc",    "5kg",    "3.14abc", "１２", "－７", "１２．５",
                                   "日本語", "品名",   "ｶﾀｶﾅ",    " 5",   "12円", "x.5",
                                   "A1",     "４２.9", "合計",    "－"};
const char *const LITERALS[] = {"0",     "1",   "2",   "3",          "7",          "10",
                                "20",    "21",  "100", "2147483647", "2147483648", "65536",
                                "46341", "2.5", "５",  "１２",       "0010",       "4294967296"};
const char *const INVALID_FORMULAS[] = {"+H1",         "+A1+B1+C1",    "@SUM(A1..B2)", "+A0",
                                        "+a1",         "@sum(A1..A3)", "+A151",        "+",
                                        "@AVG(A1.A3)", "+A1*-2"};

class SheetMaker {
public:
  explicit SheetMaker(unsigned seed) : random_(seed) {}

  // The worksheet file's lines (UTF-8, without line ends): the rows, then the width line.
  std::vector<std::string> sheet() {
    rows_ = chance(10) ? pick(30, ROW_COUNT) : pick(2, 20);
    std::vector<std::string> lines;
    for (row_ = 1; row_ <= rows_; ++row_) {
      std::string line;
      for (col_ = 1; col_ <= COLUMN_COUNT; ++col_) {
        if (col_ > 1) line += ",";
        std::string text = cell_text();
        if (!text.empty()) line += "\"" + text + "\"";
      }
      lines.push_back(line);
    }
    lines.push_back(width_line());
    return lines;
  }

private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  template <size_t N> std::string any(const char *const (&texts)[N]) {
    return texts[pick(0, N - 1)];
  }

  // Sparse on the tall sheets, so that ranges reach far over empty cells.
  std::string cell_text() {
    int roll = pick(1, 100);
    if (roll <= (rows_ > 20 ? 75 : 15)) return "";
    if (roll <= 85 && roll > 60) return number();
    if (roll <= 60 && roll > 47) return any(LABEL_TEXTS);
    return formula();
  }

  std::string number() {
    if (chance(50)) return any(NUMBER_TEXTS);
    if (chance(70)) return std::to_string(pick(-1000, 1000));
    return std::to_string(pick(INT32_MIN, INT32_MAX));
  }

  // A cell near this one, often further down, now and then anywhere.
  std::string reference() {
    int col = chance(70) ? std::clamp(col_ + pick(-2, 2), 1, COLUMN_COUNT) : pick(1, 7);
    int row = chance(70) ? std::clamp(row_ + pick(-3, 3), 1, rows_) : pick(1, rows_);
    std::string text(1, static_cast<char>('A' + col - 1));
    if (chance(3)) return text + "00" + std::to_string(row);
    return text + std::to_string(row);
  }

  std::string operand() { return chance(65) ? reference() : any(LITERALS); }

  // In this column or along a row, either end first; it may hold this cell.
  std::string range() {
    auto name = [](int col, int row) {
      return std::string(1, static_cast<char>('A' + col - 1)) + std::to_string(row);
    };
    if (chance(30)) {
      int row = chance(70) ? row_ : pick(1, rows_);
      return name(pick(1, COLUMN_COUNT), row) + ".." + name(pick(1, COLUMN_COUNT), row);
    }
    int col = chance(70) ? col_ : pick(1, COLUMN_COUNT);
    int low = chance(70) ? std::max(1, row_ - pick(1, 8)) : pick(1, rows_);
    int high = std::min(rows_, low + pick(0, 12));
    if (chance(50)) std::swap(low, high);
    return name(col, low) + ".." + name(col, high);
  }

  // Any function of the table, so that a new one is tried against both engines.
  std::string function_name() {
    std::span<const FormulaFunction> functions = formula_functions();
    return std::string(
        functions[static_cast<size_t>(pick(0, static_cast<int>(functions.size()) - 1))].name);
  }

  std::string formula() {
    std::string lead = chance(80) ? "+" : "@";
    int roll = pick(1, 100);
    if (roll <= 8) return any(INVALID_FORMULAS);
    if (roll <= 12) return "@SUM(" + range() + ")xyz";
    if (roll <= 40) return function_name() + "(" + range() + ")";
    if (roll <= 48) return lead + operand();
    const char ops[] = "+-*//";
    return lead + operand() + ops[pick(0, 4)] + operand();
  }

  // Widths the grid takes as they are (1 to 40, at most 71 together), or none.
  std::string width_line() {
    if (chance(20)) return "";
    int widths[COLUMN_COUNT];
    int sum = 0;
    for (int &width : widths) sum += width = pick(1, 16);
    for (int i = 0; sum > MAX_WIDTH_SUM; i = (i + 1) % COLUMN_COUNT)
      if (widths[i] > 1) --widths[i], --sum;
    std::string line = "※列幅";
    for (int width : widths) line += " " + std::to_string(width);
    return line;
  }

  std::mt19937 random_;
  int rows_ = 0;
  int row_ = 0;
  int col_ = 0;
};

void write_worksheet(const fs::path &path, const std::vector<std::string> &utf8_lines) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string &line : utf8_lines)
    if (!line.empty() || &line != &utf8_lines.back()) out << cp932::from_utf8(line) << "\r\n";
}

using namespace engines;

// mta's values from its CSV: a label that another spreadsheet would take for a formula has an
// apostrophe in front there (as --import takes it off), none in the workbook.
Grid values_of_csv(const fs::path &path) {
  Grid grid = read_grid(path);
  for (auto &row : grid)
    for (std::string &field : row)
      if (field.starts_with('\'')) field.erase(0, 1);
  return grid;
}

struct Comparison {
  int cells = 0;
  std::vector<std::string> differences;
};

// Every cell of both grids, the engine's from the corner on; a difference names the file, the
// cell, both values and the cell's text.
void compare(const std::string &name, const Grid &expected, const Grid &engine, Corner corner,
             const Grid &texts, Comparison &comparison) {
  size_t rows = std::max(expected.size(), engine.size() + corner.row);
  for (size_t row = 0; row < rows; ++row) {
    size_t engine_cols = row >= corner.row && row - corner.row < engine.size()
                             ? engine[row - corner.row].size() + corner.col
                             : 0;
    size_t cols = std::max(row < expected.size() ? expected[row].size() : 0, engine_cols);
    for (size_t col = 0; col < cols; ++col) {
      ++comparison.cells;
      std::string want = field_at(expected, row, col);
      std::string got = row < corner.row || col < corner.col
                            ? ""
                            : field_at(engine, row - corner.row, col - corner.col);
      if (want == got) continue;
      comparison.differences.push_back(name + " " + static_cast<char>('A' + col) +
                                       std::to_string(row + 1) + ": mta " + want + ", engine " +
                                       got + " (" + field_at(texts, row, col) + ")");
    }
  }
}

// ---- The exported sheets, shared by the tests --------------------------------------------------

struct Exported {
  std::string stem;
  fs::path worksheet;
  Grid texts;    // the worksheet's cells as written (UTF-8)
  Grid expected; // mta --print --csv
};

class WorkbookAgreement : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    directory_ = new TemporaryDirectory("mta-workbooks");
    fs::create_directories(dir("xlsx"));
    for (const std::string &name : example_worksheets())
      add(fs::path(name).stem().string(), examples_directory() / name);
    for (int i = 0; i < RANDOM_SHEETS; ++i) {
      char stem[9];
      std::snprintf(stem, sizeof stem, "R%04d", i);
      fs::path path = dir("sheets") / (std::string(stem) + ".TXT");
      fs::create_directories(path.parent_path());
      write_worksheet(path, SheetMaker(static_cast<unsigned>(i) + 1).sheet());
      add(stem, path);
    }
    std::string files;
    for (const Exported &sheet : *sheets_) files += " " + quoted(sheet.worksheet);
    converted_ = run_mta("--convert-to xlsx --outdir " + quoted(dir("xlsx")) + files, LOCALE);
  }
  static void TearDownTestSuite() {
    delete sheets_;
    sheets_ = nullptr;
    delete directory_;
    directory_ = nullptr;
  }

  static fs::path dir(const std::string &name) { return directory_->path / name; }

  static void add(const std::string &stem, const fs::path &worksheet) {
    if (!sheets_) sheets_ = new std::vector<Exported>;
    Outcome csv = run_mta("--print --csv " + quoted(worksheet), LOCALE);
    EXPECT_EQ(csv.exit_code, 0) << worksheet << csv.err;
    fs::path expected = dir("expected") / (stem + ".csv");
    fs::create_directories(expected.parent_path());
    std::ofstream(expected, std::ios::binary) << csv.out;
    fs::path texts = dir("texts") / (stem + ".csv");
    fs::create_directories(texts.parent_path());
    std::string lines = cp932::to_utf8(read_whole_file(worksheet.string()));
    std::erase(lines, '\r');
    std::ofstream(texts, std::ios::binary) << lines.substr(0, lines.find("※列幅"));
    sheets_->push_back({stem, worksheet, read_grid(texts), values_of_csv(expected)});
  }

  // Each engine's CSV of each workbook (engine_dir/STEM.csv) against mta's; Gnumeric's begins at
  // the first cell used.
  static Comparison compare_all(const fs::path &engine_dir, size_t count, bool from_first_used) {
    Comparison comparison;
    for (size_t i = 0; i < count && i < sheets_->size(); ++i) {
      const Exported &sheet = (*sheets_)[i];
      fs::path csv = engine_dir / (sheet.stem + ".csv");
      if (!fs::exists(csv)) {
        comparison.differences.push_back(sheet.stem + ": the engine wrote no CSV");
        continue;
      }
      Corner corner = from_first_used ? first_used_cell(sheet.expected) : Corner{};
      compare(sheet.stem, sheet.expected, read_grid(csv), corner, sheet.texts, comparison);
    }
    return comparison;
  }

  static void gnumeric(const fs::path &out, bool recalculate) {
    ASSERT_TRUE(gnumeric_csv(dir("xlsx"), out, recalculate));
  }

  static void libreoffice(const fs::path &out, const std::vector<fs::path> &workbooks) {
    ASSERT_TRUE(libreoffice_csv(dir(""), out, workbooks));
  }

  static void expect_agreement(const Comparison &comparison, size_t sheets) {
    std::ostringstream differences;
    for (size_t i = 0; i < comparison.differences.size() && i < 40; ++i)
      differences << comparison.differences[i] << "\n";
    EXPECT_TRUE(comparison.differences.empty())
        << comparison.differences.size() << " differences:\n"
        << differences.str();
    EXPECT_GT(comparison.cells, 0);
    std::printf("compared %d cells of %zu sheets\n", comparison.cells, sheets);
  }

  static void skip_without(const std::string &program) {
    if (!have(program)) GTEST_SKIP() << program << " is not installed";
  }

  static constexpr const char *LOCALE = "env -u MTA_DRIVES LC_ALL=C.UTF-8 ";
  static TemporaryDirectory *directory_;
  static std::vector<Exported> *sheets_;
  static Outcome converted_;
};

TemporaryDirectory *WorkbookAgreement::directory_ = nullptr;
std::vector<Exported> *WorkbookAgreement::sheets_ = nullptr;
Outcome WorkbookAgreement::converted_;

TEST_F(WorkbookAgreement, GnumericRecalculatesEveryCellToMtasValue) {
  skip_without("ssconvert");
  ASSERT_EQ(converted_.exit_code, 0) << converted_.err;
  gnumeric(dir("gnumeric"), true);
  expect_agreement(compare_all(dir("gnumeric"), sheets_->size(), true), sheets_->size());
}

TEST_F(WorkbookAgreement, TheCachedValuesAreMtasValues) {
  skip_without("ssconvert");
  ASSERT_EQ(converted_.exit_code, 0) << converted_.err;
  gnumeric(dir("cached"), false);
  expect_agreement(compare_all(dir("cached"), sheets_->size(), true), sheets_->size());
}

TEST_F(WorkbookAgreement, LibreOfficeRecalculatesTheExamplesAndASampleToMtasValues) {
  skip_without("soffice");
  ASSERT_EQ(converted_.exit_code, 0) << converted_.err;
  size_t count = example_worksheets().size() + LIBREOFFICE_SAMPLE;
  std::vector<fs::path> workbooks;
  for (size_t i = 0; i < count; ++i)
    workbooks.push_back(dir("xlsx") / ((*sheets_)[i].stem + ".xlsx"));
  libreoffice(dir("libreoffice"), workbooks);
  expect_agreement(compare_all(dir("libreoffice"), count, false), count);
}

// The functions that the export writes as their values, with the formula in a comment; every
// other function has a workbook form, which the random sheets try against both engines.
const std::vector<std::string_view> FUNCTIONS_BY_VALUE = {};

TEST(WorkbookFunctions, EveryFunctionHasAWorkbookFormOrIsListedAsExportedByValue) {
  for (const FormulaFunction &function : formula_functions()) {
    bool listed = std::find(FUNCTIONS_BY_VALUE.begin(), FUNCTIONS_BY_VALUE.end(), function.name) !=
                  FUNCTIONS_BY_VALUE.end();
    EXPECT_NE(workbook_form(function.form, 0) != nullptr, listed) << function.name;
  }
}

// A workbook whose cached value is wrong: each engine must show what it calculates, or the checks
// above would pass on the cached values alone.
TEST_F(WorkbookAgreement, BothEnginesReallyRecalculate) {
  skip_without("ssconvert");
  skip_without("soffice");
  if (!have_openpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  ASSERT_EQ(converted_.exit_code, 0) << converted_.err;
  fs::path wrong = dir("wrong");
  fs::create_directories(wrong);
  // D2 of URIAGE (=B2*C2, 1800) cached as 1.
  ASSERT_EQ(shell("/usr/bin/python3 - " + quoted(dir("xlsx") / "URIAGE.xlsx") + " " +
                  quoted(wrong / "URIAGE.xlsx") +
                  " <<'EOF'\n"
                  "import sys, zipfile\n"
                  "src, dst = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2], 'w')\n"
                  "for item in src.infolist():\n"
                  "    data = src.read(item.filename)\n"
                  "    if item.filename == 'xl/worksheets/sheet1.xml':\n"
                  "        data = data.replace(b'<v>1800</v>', b'<v>1</v>', 1)\n"
                  "    dst.writestr(item, data)\n"
                  "dst.close()\n"
                  "EOF"),
            0);
  ASSERT_EQ(shell("cd " + quoted(wrong) +
                  " && ssconvert -T Gnumeric_stf:stf_assistant -O "
                  "'format=preserve separator=,' URIAGE.xlsx cached.csv 2>/dev/null && "
                  "ssconvert --recalc -T Gnumeric_stf:stf_assistant -O "
                  "'format=preserve separator=,' URIAGE.xlsx gnumeric.csv 2>/dev/null"),
            0);
  EXPECT_EQ(field_at(read_grid(wrong / "cached.csv"), 1, 3), "1");
  EXPECT_EQ(field_at(read_grid(wrong / "gnumeric.csv"), 1, 3), "1800");
  libreoffice(wrong / "lo", {wrong / "URIAGE.xlsx"});
  EXPECT_EQ(field_at(read_grid(wrong / "lo/URIAGE.csv"), 1, 3), "1800");
}

// What a workbook holds, as openpyxl reads it.
struct WorkbookContents {
  std::string summary;                         // "title|widths"
  std::vector<std::string> formulas;           // the cells that hold a formula: "B7"
  std::map<std::string, std::string> comments; // cell: comment
};

// Every workbook of the directory by its stem. The script writes "#STEM", "S|title|widths",
// "F|cell" for each formula, "C|cell|comment" for each comment.
std::map<std::string, WorkbookContents> workbook_contents(const fs::path &xlsx_dir) {
  std::string script = "/usr/bin/python3 - " + quoted(xlsx_dir) +
                       " <<'EOF'\n"
                       "import glob, os, sys, openpyxl\n"
                       "for path in sorted(glob.glob(os.path.join(sys.argv[1], '*.xlsx'))):\n"
                       "    ws = openpyxl.load_workbook(path).worksheets[0]\n"
                       "    widths = ' '.join(str(int(ws.column_dimensions[k].width)) "
                       "for k in 'ABCDEFG')\n"
                       "    print('#' + os.path.basename(path)[:-5])\n"
                       "    print('S|%s|%s' % (ws.title, widths))\n"
                       "    for c in [c for row in ws.iter_rows() for c in row]:\n"
                       "        if c.data_type == 'f': print('F|' + c.coordinate)\n"
                       "        if c.comment: print('C|%s|%s' % (c.coordinate, c.comment.text))\n"
                       "EOF";
  FILE *pipe = popen(script.c_str(), "r");
  std::string text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0);
  std::map<std::string, WorkbookContents> contents;
  std::istringstream lines(text);
  WorkbookContents *current = nullptr;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with('#')) current = &contents[line.substr(1)];
    if (!current || line.size() < 2) continue;
    std::string rest = line.substr(2);
    if (line.starts_with("S|")) current->summary = rest;
    if (line.starts_with("F|")) current->formulas.push_back(rest);
    if (line.starts_with("C|"))
      current->comments[rest.substr(0, rest.find('|'))] = rest.substr(rest.find('|') + 1);
  }
  return contents;
}

bool is_formula_text(const std::string &text) {
  return text.starts_with('+') || text.starts_with('@');
}

std::string cell_name(size_t row, size_t col) {
  return static_cast<char>('A' + col) + std::to_string(row + 1);
}

TEST_F(WorkbookAgreement, EveryFormulaOfTheExamplesIsLiveAndTheSheetHasTheFilesNameAndWidths) {
  if (!have_openpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  ASSERT_EQ(converted_.exit_code, 0) << converted_.err;
  std::map<std::string, WorkbookContents> contents = workbook_contents(dir("xlsx"));
  const std::pair<std::string, std::string> summaries[] = {
      {"URIAGE", "URIAGE|10 10 10 10 10 10 10"},
      {"WARIZAN", "WARIZAN|10 8 8 8 14 10 10"},
      {"YOSAN", "YOSAN|16 7 7 7 9 9 12"},
  };
  for (size_t i = 0; i < std::size(summaries); ++i) {
    const Exported &example = (*sheets_)[i];
    const WorkbookContents &workbook = contents[example.stem];
    EXPECT_EQ(workbook.summary, summaries[i].second);
    std::vector<std::string> formulas;
    for (size_t row = 0; row < example.texts.size(); ++row)
      for (size_t col = 0; col < example.texts[row].size(); ++col)
        if (is_formula_text(example.texts[row][col])) formulas.push_back(cell_name(row, col));
    EXPECT_FALSE(formulas.empty());
    EXPECT_EQ(workbook.formulas, formulas) << example.stem;
    EXPECT_TRUE(workbook.comments.empty()) << example.stem;
  }
}

// Every formula that the load kept is in its workbook, live or its text in the comment on its
// cell (a live one too where it was typed otherwise than the import spells it), and the sheet
// has the file's widths.
TEST_F(WorkbookAgreement, EveryOtherFormulaIsLiveOrKeptInAComment) {
  if (!have_openpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  ASSERT_EQ(converted_.exit_code, 0) << converted_.err;
  std::map<std::string, WorkbookContents> contents = workbook_contents(dir("xlsx"));
  int formulas = 0;
  int live = 0;
  for (const Exported &sheet : *sheets_) {
    WorkbookContents &workbook = contents[sheet.stem];
    std::string widths = read_whole_file(sheet.worksheet.string());
    widths = cp932::to_utf8(
        widths.substr(std::min(widths.size(), widths.find("\x81\xA6\x97\xF1\x95\x9D"))));
    std::erase(widths, '\r');
    std::erase(widths, '\n');
    EXPECT_EQ(workbook.summary, sheet.stem + "|" +
                                    (widths.empty() ? "10 10 10 10 10 10 10"
                                                    : widths.substr(std::string("※列幅 ").size())));
    std::set<std::string> written(workbook.formulas.begin(), workbook.formulas.end());
    size_t commented = 0;
    for (size_t row = 0; row < sheet.texts.size(); ++row)
      for (size_t col = 0; col < sheet.texts[row].size(); ++col) {
        const std::string &text = sheet.texts[row][col];
        if (!is_formula_text(text) || field_at(sheet.expected, row, col).empty()) continue;
        ++formulas;
        std::string cell = cell_name(row, col);
        std::string typed = cp932::from_utf8(text);
        if (written.count(cell)) {
          ++live;
          // A live formula typed otherwise than the import spells it keeps its text beside it.
          if (spelled_back(typed) == typed) {
            EXPECT_FALSE(workbook.comments.count(cell)) << sheet.stem << " " << cell;
          } else {
            EXPECT_EQ(workbook.comments[cell], text) << sheet.stem << " " << cell;
            ++commented;
          }
        } else {
          EXPECT_EQ(workbook.comments[cell], text) << sheet.stem << " " << cell;
          ++commented;
        }
      }
    EXPECT_EQ(commented, workbook.comments.size())
        << sheet.stem << ": a comment on a cell without a formula";
  }
  std::printf("%d of %d formulas live\n", live, formulas);
  EXPECT_GT(live, 0);
  EXPECT_LT(live, formulas);
}

} // namespace
