// Workbooks open everywhere: from file names with control bytes, newlines and tabs, and the name
// Excel keeps for itself, with labels holding a literal "_xHHHH_", the workbooks open in
// LibreOffice, Gnumeric and openpyxl with the texts as they were; and a workbook is the same bytes
// for the same worksheet, its times from SOURCE_DATE_EPOCH or the worksheet's modification time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "exchange/workbook.h"
#include "tests/support/engines.h"
#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace engines;

constexpr const char *LOCALE = "env -u MTA_DRIVES -u SOURCE_DATE_EPOCH LC_ALL=C.UTF-8 ";

struct NamedSheet {
  std::string stem;       // the file name without ".TXT"
  std::string sheet_name; // as the workbook must name its sheet
};

const NamedSheet NAMED_SHEETS[] = {
    {"a\x01"
     "b\nc",
     "a_b_c"},
    {"tab\there\x7F", "tab_here_"},
    {"History", "History_"},
    {"history", "history_"},
};

// Labels in UTF-8; the worksheet holds them in Shift-JIS, all of them ASCII here but one.
const std::vector<std::string> LABELS = {"_x0041_", "a_x000D_b", "_x00e9_", "plain", "_x41_"};

std::string label_line() {
  std::string line;
  for (const std::string &label : LABELS) line += (line.empty() ? "\"" : ",\"") + label + "\"";
  return line + "\r\n";
}

std::string core_xml(const fs::path &workbook) {
  int status = 0;
  return python("import sys, zipfile\n"
                "print(zipfile.ZipFile(sys.argv[1]).read('docProps/core.xml').decode())",
                quoted(workbook), status);
}

TEST(WorkbookOpens, NamesAndEscapesOpenInEveryEngineWithTheTextsUnchanged) {
  if (!have_openpyxl() || !have("ssconvert") || !have("soffice"))
    GTEST_SKIP() << "openpyxl, Gnumeric or LibreOffice missing";
  TemporaryDirectory directory("mta-opens");
  fs::path sheets = directory.path / "sheets";
  fs::path xlsx = directory.path / "xlsx";
  fs::create_directories(sheets);
  fs::create_directories(xlsx);
  std::string files;
  for (const NamedSheet &named : NAMED_SHEETS) {
    fs::path path = sheets / (named.stem + ".TXT");
    std::ofstream(path, std::ios::binary) << label_line();
    files += " " + quoted(path);
  }
  Outcome converted = run_mta("--convert-to xlsx --outdir " + quoted(xlsx) + files, LOCALE);
  ASSERT_EQ(converted.exit_code, 0) << converted.err;

  int status = 0;
  std::string read = python("import glob, os, sys, openpyxl\n"
                            "for path in sorted(glob.glob(os.path.join(sys.argv[1], '*.xlsx'))):\n"
                            "    ws = openpyxl.load_workbook(path).worksheets[0]\n"
                            "    print(ws.title + '|' + '|'.join(c.value for c in ws[1]))",
                            quoted(xlsx), status);
  ASSERT_EQ(status, 0) << read;
  std::string labels;
  for (const std::string &label : LABELS) labels += "|" + label;
  for (const NamedSheet &named : NAMED_SHEETS)
    EXPECT_NE(read.find(named.sheet_name + labels + "\n"), std::string::npos)
        << named.sheet_name << " in\n"
        << read;

  std::vector<fs::path> workbooks;
  for (const NamedSheet &named : NAMED_SHEETS) workbooks.push_back(xlsx / (named.stem + ".xlsx"));
  ASSERT_TRUE(libreoffice_csv(directory.path, directory.path / "libreoffice", workbooks));
  ASSERT_TRUE(gnumeric_csv(xlsx, directory.path / "gnumeric", false));
  for (const NamedSheet &named : NAMED_SHEETS) {
    Grid libreoffice = read_grid(directory.path / "libreoffice" / (named.stem + ".csv"));
    Grid gnumeric = read_grid(directory.path / "gnumeric" / (named.stem + ".csv"));
    for (size_t col = 0; col < LABELS.size(); ++col) {
      EXPECT_EQ(field_at(libreoffice, 0, col), LABELS[col]) << named.sheet_name;
      // Gnumeric 1.12 reads no "_xHHHH_" escape: it shows "_x005F_x0041_" for "_x0041_".
      if (workbook_text(LABELS[col]) == LABELS[col]) {
        EXPECT_EQ(field_at(gnumeric, 0, col), LABELS[col]) << named.sheet_name;
      }
    }
    EXPECT_FALSE(gnumeric.empty()) << named.sheet_name << ": Gnumeric did not open it";
  }
}

TEST(WorkbookOpens, TheSameWorksheetGivesTheSameBytes) {
  TemporaryDirectory directory("mta-same-bytes");
  fs::path sheet = directory.path / "SAME.TXT";
  std::ofstream(sheet, std::ios::binary) << label_line() << "\"1\",\"+A2*2\"\r\n";
  ASSERT_EQ(std::system(("touch -d @1700000000 " + quoted(sheet)).c_str()), 0);
  for (const char *dir : {"first", "second", "epoch"}) fs::create_directories(directory.path / dir);
  ASSERT_EQ(run_mta("--convert-to xlsx --outdir " + quoted(directory.path / "first") + " " +
                        quoted(sheet),
                    LOCALE)
                .exit_code,
            0);
  // A second later: a time of the conversion would differ.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_EQ(run_mta("--convert-to xlsx --outdir " + quoted(directory.path / "second") + " " +
                        quoted(sheet),
                    LOCALE)
                .exit_code,
            0);
  std::string first = read_whole_file((directory.path / "first/SAME.xlsx").string());
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, read_whole_file((directory.path / "second/SAME.xlsx").string()));
  EXPECT_NE(core_xml(directory.path / "first/SAME.xlsx").find("2023-11-14T22:13:20Z"),
            std::string::npos);
  ASSERT_EQ(run_mta("--convert-to xlsx --outdir " + quoted(directory.path / "epoch") + " " +
                        quoted(sheet),
                    std::string(LOCALE) + "SOURCE_DATE_EPOCH=86400 ")
                .exit_code,
            0);
  EXPECT_NE(core_xml(directory.path / "epoch/SAME.xlsx").find("1970-01-02T00:00:00Z"),
            std::string::npos);
}

} // namespace
