// Labels that another spreadsheet would read as a formula or a command, through both CSV exports
// (--print --csv and --convert-to csv) and opened by LibreOffice and Gnumeric: each is a text cell
// with the label's text (LibreOffice shows the leading apostrophe, Gnumeric takes it off), numbers
// stay numbers, none is a formula; and --import brings the CSV back as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/sjis.h"
#include "tests/support/directory_fixture.h"
#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

enum class Kind { Label, Marked, Number }; // Marked: exported with an apostrophe in front

struct Cell {
  std::string text; // UTF-8, as the label or number reads
  Kind kind;
};

// In mta a text that begins with + or @ is a formula, so no label begins so; - and = do.
const std::vector<Cell> CELLS = {
    {"=1+1", Kind::Marked},    {"=HYPERLINK(\"http://example.com\")", Kind::Marked},
    {"=====", Kind::Marked},   {"-A1", Kind::Marked},
    {"-1+2", Kind::Marked},    {"--5", Kind::Marked},
    {"\tTab", Kind::Marked},   {"\rCR", Kind::Marked},
    {"'quoted", Kind::Marked}, {"''", Kind::Marked},
    {"-5", Kind::Number},      {"12.5", Kind::Number},
    {"品名", Kind::Label},     {"7", Kind::Number},
};

// Each cell of the workbook's first sheet, row by row: its type (s string, n number, f formula)
// and its value's UTF-8 in hex, one line each.
const char *const READ_CELLS = R"(import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
for row in ws.iter_rows(max_col=2):
    for c in row:
        print(c.data_type, str(c.value).encode().hex() if c.value is not None else "")
)";

std::string hex(const std::string &text) {
  std::string out;
  for (char c : text) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
    out += two;
  }
  return out;
}

// XML holds a CR of a text as a line feed.
std::string as_read_back(std::string text) {
  for (char &c : text)
    if (c == '\r') c = '\n';
  return text;
}

bool have(const std::string &program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

class CsvAgreement : public InDirectory {
protected:
  CsvAgreement() : InDirectory("mta-csv-agreement") {}

  void SetUp() override {
    if (!have("soffice") || !have("ssconvert")) GTEST_SKIP() << "LibreOffice or Gnumeric missing";
    if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0)
      GTEST_SKIP() << "python3-openpyxl is not installed";
    std::string sheet;
    for (size_t i = 0; i < CELLS.size(); i += 2)
      sheet += sjis::from_utf8(CELLS[i].text) + "," + sjis::from_utf8(CELLS[i + 1].text) + "\r\n";
    std::ofstream(dir / "LABELS.TXT", std::ios::binary) << sheet;
    std::ofstream(dir / "cells.py") << READ_CELLS;
  }

  std::vector<std::string> cells_of(const std::string &workbook) {
    std::string out = output_of("/usr/bin/python3 -W ignore cells.py " + workbook);
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(out.substr(start, end - start));
    return lines;
  }
  std::string output_of(const std::string &command) {
    std::string out;
    FILE *pipe = popen(("cd '" + dir.string() + "' && " + command).c_str(), "r");
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
  }
};

TEST_F(CsvAgreement, NoLabelBecomesAFormulaInLibreOfficeOrGnumeric) {
  Outcome printed = run("--print --csv LABELS.TXT");
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  ASSERT_EQ(run("--convert-to csv LABELS.TXT").exit_code, 0);
  std::string csv = read_whole_file((dir / "LABELS.csv").string());
  ASSERT_EQ(printed.out, csv);
  ASSERT_EQ(shell("soffice -env:UserInstallation=file://" + dir.string() +
                  "/profile --headless --infilter=CSV:44,34,76,1 --convert-to xlsx "
                  "--outdir lo LABELS.csv >/dev/null 2>&1"),
            0);
  ASSERT_EQ(shell("mkdir gn && ssconvert LABELS.csv gn/LABELS.xlsx >/dev/null 2>&1"), 0);
  struct Engine {
    const char *workbook;
    bool shows_apostrophe;
  };
  for (Engine engine : {Engine{"lo/LABELS.xlsx", true}, Engine{"gn/LABELS.xlsx", false}}) {
    std::vector<std::string> cells = cells_of(engine.workbook);
    ASSERT_EQ(cells.size(), CELLS.size()) << engine.workbook << "\n" << csv;
    for (size_t i = 0; i < CELLS.size(); ++i) {
      const Cell &cell = CELLS[i];
      std::string shown =
          (cell.kind == Kind::Marked && engine.shows_apostrophe ? "'" : "") + cell.text;
      std::string expected =
          cell.kind == Kind::Number ? "n " + hex(cell.text) : "s " + hex(as_read_back(shown));
      EXPECT_EQ(cells[i], expected) << engine.workbook << ": " << cell.text;
    }
  }
  ASSERT_EQ(run("--import LABELS.csv BACK.TXT").exit_code, 0);
  EXPECT_EQ(run("--print --csv BACK.TXT").out, csv);
}

} // namespace
