// Live formulas follow a colleague's edits: random clean sheets (numbers and formulas only:
// quotients, averages, sums over ranges that hold them, chains of them) are exported, their input
// numbers changed in the workbooks with openpyxl and in the worksheets alike, and the workbooks
// recalculated by Gnumeric and LibreOffice: every live cell shows mta's value for the same edit.
// Every formula is live but those that read their own cell, a formula further on in the pass, or
// a formula that is not live (the sheets are made so that nothing wraps at 32 bits, for any
// input the edits give).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/sheet.h"
#include "tests/support/engines.h"
#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace engines;

#ifdef MTA_SANITIZED
constexpr size_t SHEETS = 30;
constexpr size_t LIBREOFFICE_SHEETS = 10;
#else
constexpr size_t SHEETS = 120;
constexpr size_t LIBREOFFICE_SHEETS = 40;
#endif
constexpr int EDITS = 2;      // edited copies of each sheet
constexpr int INPUT_MAX = 99; // an input is edited to -INPUT_MAX..INPUT_MAX
constexpr int64_t WRAPS = INT32_MAX;

std::string cell_name(int col, int row) {
  return std::string(1, static_cast<char>('A' + col - 1)) + std::to_string(row);
}

int pass_place(int col, int row) { return (row - 1) * COLUMN_COUNT + (col - 1); }

// A sheet: each cell's text, which are inputs, and which formulas must be live.
struct CleanSheet {
  int rows = 0;
  std::map<int, std::string> texts; // by pass place
  std::set<int> inputs;             // whole-number inputs that an edit may change
  std::set<int> live;               // formulas that must be live
  std::vector<std::string> lines(const std::map<int, std::string> &changed) const {
    std::vector<std::string> result;
    for (int row = 1; row <= rows; ++row) {
      std::string line;
      for (int col = 1; col <= COLUMN_COUNT; ++col) {
        if (col > 1) line += ",";
        int place = pass_place(col, row);
        if (auto edit = changed.find(place); edit != changed.end())
          line += "\"" + edit->second + "\"";
        else if (auto text = texts.find(place); text != texts.end())
          line += "\"" + text->second + "\"";
      }
      result.push_back(line);
    }
    return result;
  }
};

class CleanSheetMaker {
public:
  explicit CleanSheetMaker(unsigned seed) : random_(seed) {}

  CleanSheet make() {
    sheet_ = {};
    bound_.clear();
    formulas_.clear();
    sheet_.rows = pick(3, 16);
    // First what each cell is, so that a formula knows which cells further on are inputs.
    for (int row = 1; row <= sheet_.rows; ++row)
      for (int col = 1; col <= COLUMN_COUNT; ++col) {
        int place = pass_place(col, row);
        int roll = pick(1, 100);
        if (roll <= 15) continue;
        if (roll <= 45) {
          sheet_.texts[place] = std::to_string(pick(-INPUT_MAX, INPUT_MAX));
          sheet_.inputs.insert(place);
          bound_[place] = INPUT_MAX;
        } else if (roll <= 50) {
          sheet_.texts[place] = std::to_string(pick(-20, 20)) + "." + std::to_string(pick(1, 9));
          bound_[place] = 21;
        } else {
          formulas_.insert(place);
        }
      }
    for (int row = 1; row <= sheet_.rows; ++row)
      for (int col = 1; col <= COLUMN_COUNT; ++col)
        if (formulas_.count(pass_place(col, row))) formula(col, row);
    return sheet_;
  }

private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }

  // What a read of place means for the formula at reader: its bound, and whether the formula can
  // still be live.
  struct Read {
    int64_t bound = 0;
    bool live = true;
  };

  Read read(int place, int reader) const {
    bool formula = formulas_.count(place) > 0;
    if (place == reader) return {0, false};
    if (formula && place > reader) return {0, false};
    if (formula) return {bound_.at(place), sheet_.live.count(place) > 0};
    auto bound = bound_.find(place);
    return {bound == bound_.end() ? 0 : bound->second, true};
  }

  // Mostly a cell before this one in the pass; now and then one further on or this one.
  std::pair<int, int> reference(int col, int row) {
    if (chance(1)) return {col, row};
    int place = pass_place(col, row);
    if (chance(5) || place < 3) return {pick(1, 7), pick(1, sheet_.rows)};
    int earlier = pick(std::max(0, place - 20), place - 1);
    return {earlier % COLUMN_COUNT + 1, earlier / COLUMN_COUNT + 1};
  }

  void formula(int col, int row) {
    int reader = pass_place(col, row);
    for (int attempt = 0; attempt < 20; ++attempt) {
      std::string text;
      Read result;
      int roll = pick(1, 100);
      if (roll <= 40) {
        // A range in this column above, or along a row; either end first.
        bool along_row = chance(30);
        int fixed = !along_row   ? col
                    : chance(95) ? pick(1, std::max(1, row - 1))
                                 : pick(1, sheet_.rows);
        int low = along_row ? pick(1, 7) : pick(1, std::max(1, row - 1));
        int high = along_row ? pick(low, 7) : pick(low, std::max(low, row - (chance(95) ? 1 : 0)));
        int64_t total = 0;
        for (int i = low; i <= high; ++i) {
          Read cell =
              along_row ? read(pass_place(i, fixed), reader) : read(pass_place(fixed, i), reader);
          total += cell.bound;
          result.live = result.live && cell.live;
        }
        std::string from = along_row ? cell_name(low, fixed) : cell_name(fixed, low);
        std::string to = along_row ? cell_name(high, fixed) : cell_name(fixed, high);
        if (chance(50)) std::swap(from, to);
        bool average = chance(50);
        text = std::string(average ? "@AVG(" : "@SUM(") + from + ".." + to + ")";
        result.bound = total;
      } else {
        auto [lc, lr] = reference(col, row);
        Read left = read(pass_place(lc, lr), reader);
        std::string left_text = cell_name(lc, lr);
        if (roll <= 48) {
          text = "+" + left_text;
          result = left;
        } else {
          const char ops[] = "+-*//";
          char op = ops[pick(0, 4)];
          Read right;
          std::string right_text;
          if (chance(30)) {
            right.bound = pick(0, 12);
            right_text = std::to_string(right.bound);
          } else {
            auto [rc, rr] = reference(col, row);
            right = read(pass_place(rc, rr), reader);
            right_text = cell_name(rc, rr);
          }
          text = "+" + left_text + op + right_text;
          result.live = left.live && right.live;
          result.bound = op == '*'   ? left.bound * right.bound
                         : op == '/' ? left.bound + 1
                                     : left.bound + right.bound;
        }
      }
      if (result.bound >= WRAPS / 16) continue;
      sheet_.texts[reader] = text;
      bound_[reader] = result.bound;
      if (result.live) sheet_.live.insert(reader);
      return;
    }
    sheet_.texts[reader] = "+1";
    bound_[reader] = 1;
    sheet_.live.insert(reader);
  }

  std::mt19937_64 random_;
  CleanSheet sheet_;
  std::map<int, int64_t> bound_;
  std::set<int> formulas_;
};

void write_worksheet(const fs::path &path, const std::vector<std::string> &lines) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string &line : lines) out << line << "\r\n";
}

// The formula cells of every workbook of a directory, by stem, and the edited copies written as
// the edit file asks ("SOURCE TARGET CELL VALUE CELL VALUE ...", one copy a line).
const char *const EDIT_SCRIPT = R"(import glob, os, sys, openpyxl
for path in sorted(glob.glob(os.path.join(sys.argv[1], '*.xlsx'))):
    ws = openpyxl.load_workbook(path).worksheets[0]
    print('#' + os.path.basename(path)[:-5])
    for c in [c for row in ws.iter_rows() for c in row]:
        if c.data_type == 'f': print('F|' + c.coordinate)
for line in open(sys.argv[2]):
    words = line.split()
    wb = openpyxl.load_workbook(words[0])
    ws = wb.worksheets[0]
    for cell, value in zip(words[2::2], words[3::2]):
        ws[cell] = int(value)
    wb.save(words[1]))";

std::string stem_of(size_t sheet) { return "C" + std::to_string(1000 + sheet); }

std::string place_name(int place) {
  return cell_name(place % COLUMN_COUNT + 1, place / COLUMN_COUNT + 1);
}

// An edited copy of a sheet: its name (the stem of its files) and its sheet.
struct Edit {
  std::string name;
  size_t sheet;
};

// The sheets, written to dir as worksheets.
std::vector<CleanSheet> make_sheets(const fs::path &dir) {
  std::vector<CleanSheet> sheets;
  for (size_t i = 0; i < SHEETS; ++i) {
    sheets.push_back(CleanSheetMaker(static_cast<unsigned>(i) + 7).make());
    write_worksheet(dir / (stem_of(i) + ".TXT"), sheets.back().lines({}));
  }
  return sheets;
}

// EDITS copies of each sheet, each input changed with even odds, to 0 now and then (a divisor of
// 0): the worksheets written to sheet_dir, the workbooks' edits as lines of the edit file.
std::vector<Edit> make_edits(const std::vector<CleanSheet> &sheets, const fs::path &xlsx,
                             const fs::path &edited, const fs::path &sheet_dir,
                             const fs::path &edit_file) {
  std::mt19937 random(20270103);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<Edit> edits;
  std::ofstream lines(edit_file);
  for (size_t i = 0; i < sheets.size(); ++i)
    for (int e = 0; e < EDITS; ++e) {
      Edit edit{stem_of(i) + "_" + std::to_string(e), i};
      std::map<int, std::string> changed;
      lines << (xlsx / (stem_of(i) + ".xlsx")).string() << " "
            << (edited / (edit.name + ".xlsx")).string();
      for (int place : sheets[i].inputs) {
        if (pick(0, 1)) continue;
        changed[place] = std::to_string(pick(1, 6) == 1 ? 0 : pick(-INPUT_MAX, INPUT_MAX));
        lines << " " << place_name(place) << " " << changed[place];
      }
      lines << "\n";
      write_worksheet(sheet_dir / (edit.name + ".TXT"), sheets[i].lines(changed));
      edits.push_back(edit);
    }
  return edits;
}

// The listing of EDIT_SCRIPT: the formula cells of each workbook, by stem.
std::map<std::string, std::set<std::string>> formula_cells(const std::string &listing) {
  std::map<std::string, std::set<std::string>> formulas;
  std::istringstream lines(listing);
  std::string stem;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with('#')) stem = line.substr(1);
    if (line.starts_with("F|")) formulas[stem].insert(line.substr(2));
  }
  return formulas;
}

// Gnumeric's CSV begins at the first cell used.
std::string gnumeric_field(const Grid &gnumeric, Corner corner, size_t row, size_t col) {
  if (row < corner.row || col < corner.col) return "";
  return field_at(gnumeric, row - corner.row, col - corner.col);
}

class WorkbookEdits : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char *name : {"sheets", "xlsx", "edited", "edited-sheets", "expected"})
      fs::create_directories(dir(name));
  }
  fs::path dir(const std::string &name) const { return directory_.path / name; }

  // The differences between each engine's value and mta's at the live cells of the edited copies;
  // LibreOffice recalculates those of the first LIBREOFFICE_SHEETS sheets.
  std::vector<std::string> differences(const std::vector<CleanSheet> &sheets,
                                       const std::vector<Edit> &edits, int &compared) const {
    std::vector<std::string> found;
    for (const Edit &edit : edits) {
      Grid mta = read_grid(dir("expected") / (edit.name + ".csv"));
      Grid gnumeric = read_grid(dir("gnumeric") / (edit.name + ".csv"));
      bool in_sample = edit.sheet < LIBREOFFICE_SHEETS;
      Grid libreoffice = in_sample ? read_grid(dir("libreoffice") / (edit.name + ".csv")) : Grid{};
      const CleanSheet &sheet = sheets[edit.sheet];
      for (int place : sheet.live) {
        auto row = static_cast<size_t>(place / COLUMN_COUNT);
        auto col = static_cast<size_t>(place % COLUMN_COUNT);
        std::string want = field_at(mta, row, col);
        std::string cell =
            edit.name + " " + place_name(place) + " " + sheet.texts.at(place) + ": mta " + want;
        ++compared;
        std::string got = gnumeric_field(gnumeric, first_used_cell(mta), row, col);
        if (got != want) found.push_back(cell + ", Gnumeric " + got);
        if (in_sample && field_at(libreoffice, row, col) != want)
          found.push_back(cell + ", LibreOffice " + field_at(libreoffice, row, col));
      }
    }
    return found;
  }

  TemporaryDirectory directory_{"mta-edits"};
};

constexpr const char *LOCALE = "env -u MTA_DRIVES LC_ALL=C.UTF-8 ";

TEST_F(WorkbookEdits, LiveFormulasShowMtasValueAfterInputsChangeInBothEngines) {
  if (!have_openpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  if (!have("ssconvert") || !have("soffice")) GTEST_SKIP() << "Gnumeric or LibreOffice missing";
  std::vector<CleanSheet> sheets = make_sheets(dir("sheets"));
  std::string files;
  for (size_t i = 0; i < sheets.size(); ++i)
    files += " " + quoted(dir("sheets") / (stem_of(i) + ".TXT"));
  Outcome converted = run_mta("--convert-to xlsx --outdir " + quoted(dir("xlsx")) + files, LOCALE);
  ASSERT_EQ(converted.exit_code, 0) << converted.err;
  std::vector<Edit> edits =
      make_edits(sheets, dir("xlsx"), dir("edited"), dir("edited-sheets"), dir("edits.txt"));
  int status = 0;
  std::string listing =
      python(EDIT_SCRIPT, quoted(dir("xlsx")) + " " + quoted(dir("edits.txt")), status);
  ASSERT_EQ(status, 0) << listing;

  // Every formula is live but the exceptions.
  std::map<std::string, std::set<std::string>> formulas = formula_cells(listing);
  size_t live = 0;
  size_t exceptions = 0;
  for (size_t i = 0; i < sheets.size(); ++i) {
    std::set<std::string> expected;
    for (int place : sheets[i].live) expected.insert(place_name(place));
    EXPECT_EQ(formulas[stem_of(i)], expected) << stem_of(i);
    live += expected.size();
    for (const auto &[place, text] : sheets[i].texts)
      if ((text[0] == '+' || text[0] == '@') && !sheets[i].live.count(place)) ++exceptions;
  }
  std::printf("%zu formulas live, %zu exceptions\n", live, exceptions);
  EXPECT_GT(exceptions, 0u);

  // mta's values for each edit, then the engines'.
  std::vector<fs::path> sample;
  for (const Edit &edit : edits) {
    Outcome csv =
        run_mta("--print --csv " + quoted(dir("edited-sheets") / (edit.name + ".TXT")), LOCALE);
    ASSERT_EQ(csv.exit_code, 0) << csv.err;
    std::ofstream(dir("expected") / (edit.name + ".csv"), std::ios::binary) << csv.out;
    if (edit.sheet < LIBREOFFICE_SHEETS) sample.push_back(dir("edited") / (edit.name + ".xlsx"));
  }
  ASSERT_TRUE(gnumeric_csv(dir("edited"), dir("gnumeric"), true));
  ASSERT_TRUE(libreoffice_csv(directory_.path, dir("libreoffice"), sample));

  int compared = 0;
  std::vector<std::string> found = differences(sheets, edits, compared);
  std::ostringstream shown;
  for (size_t i = 0; i < found.size() && i < 40; ++i) shown << found[i] << "\n";
  EXPECT_TRUE(found.empty()) << found.size() << " differences:\n" << shown.str();
  EXPECT_GT(compared, 0);
  std::printf("compared %d live cells of %zu edited workbooks\n", compared, edits.size());
}

} // namespace
