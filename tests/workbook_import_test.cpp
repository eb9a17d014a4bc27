// Workbooks in, through the real binary: what --convert-to xlsx writes comes back through --import
// with the same cell texts and widths, also after LibreOffice and Gnumeric saved it again (xlsx and
// ods); a workbook of another tool's is converted or refused cell by cell as the man page says;
// the workbook module is loaded only when a workbook is read, and its absence is named; and a
// workbook named to the program opens as a new worksheet whose save writes STEM.TXT.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "core/cp932.h"
#include "core/sheet.h"
#include "core/sjis.h"
#include "tests/support/directory_fixture.h"
#include "tests/support/pty_run.h"
#include "tests/support/random_worksheet.h"
#include "tests/support/round_trip.h"
#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/waiting.h"

namespace {

namespace fs = std::filesystem;

bool have(const std::string &program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}
bool have_openpyxl() {
  return std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") == 0;
}

// The texts of random worksheets weighted to the edges of a workbook: besides the common ones,
// numbers in formats, spellings of formulas that the way back spells otherwise, literals beyond 31
// bits, labels that look like values elsewhere.
const std::vector<std::string> WORKBOOK_TEXTS =
    edge_texts({"007", "12.50", "-0.5", "0012", "99999999999", "+A01", "@SUM(A9..A1)",
                "@SUM(A1..A3)xyz", sjis::from_utf8("+０１２*2"), "+4294967291*A1", "+A1/3",
                "@AVG(C1..C1)", "=1+1", "'q", "TRUE", "#N/A"});

// Texts that xlsx writes with its escape (_x000D_ for a CR, _x005F_ before a literal escape),
// which Gnumeric 1.12 reads as written: they come back from mta's own workbooks.
const std::vector<std::string> ESCAPED_TEXTS = {"a\rb", "_x0041_"};

// The widths line of a worksheet file as a load brings it into range; the defaults without one.
std::string loaded_widths(const std::string &file_bytes) {
  reset_sheet();
  size_t mark = file_bytes.find("\x81\xA6\x97\xF1\x95\x9D");
  if (mark != std::string::npos) {
    std::istringstream words(file_bytes.substr(mark + 6));
    for (int col = 1, width = 0; col <= COLUMN_COUNT && words >> width; ++col)
      set_column_width(col, width);
  }
  bring_widths_into_range();
  std::string widths;
  for (int col = 1; col <= COLUMN_COUNT; ++col) widths += " " + std::to_string(column_width(col));
  return widths;
}

class WorkbookImport : public InDirectory {
protected:
  WorkbookImport() : InDirectory("mta-workbook-import") {}

  // The example worksheets and random ones weighted to the edges, and their workbooks.
  std::vector<std::string> worksheets_and_workbooks(int random_sheets,
                                                    const std::vector<std::string> &texts) {
    std::vector<std::string> stems;
    for (const std::string &name : example_worksheets()) {
      fs::copy_file(examples_directory() / name, dir / name);
      stems.push_back(fs::path(name).stem());
    }
    std::mt19937 rng(32);
    for (int i = 0; i < random_sheets; ++i) {
      stems.push_back("R" + std::to_string(i));
      write(stems.back() + ".TXT", random_worksheet(rng, texts));
    }
    std::string files;
    for (const std::string &stem : stems) files += " " + stem + ".TXT";
    Outcome converted = run("--convert-to xlsx" + files);
    EXPECT_EQ(converted.exit_code, 0) << converted.err;
    return stems;
  }

  // The workbook imported gives the worksheet's cells as a load gives them, and its widths.
  void expect_back(const std::string &stem, const std::string &workbook) {
    SCOPED_TRACE(workbook);
    Outcome imported = run("--import " + workbook + " BACK.TXT --force");
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    std::string original = read(stem + ".TXT");
    std::string back = read("BACK.TXT");
    EXPECT_EQ(loaded_texts(back), loaded_texts(original));
    EXPECT_EQ(loaded_widths(back), loaded_widths(original));
  }

  // The worksheet file holds the cells and widths of the worksheet given (UTF-8, format 2).
  void expect_cells(const std::string &name, const std::string &expected) {
    SCOPED_TRACE(name);
    std::string written = read(name);
    std::string wanted = cp932::from_utf8(expected);
    EXPECT_EQ(loaded_texts(written), loaded_texts(wanted)) << cp932::to_utf8(written);
    EXPECT_EQ(loaded_widths(written), loaded_widths(wanted)) << cp932::to_utf8(written);
  }
};

TEST_F(WorkbookImport, WhatConvertToXlsxWritesComesBack) {
  int sheets = 300;
#ifdef MTA_SANITIZED
  sheets = 40;
#endif
  std::vector<std::string> texts = WORKBOOK_TEXTS;
  texts.insert(texts.end(), ESCAPED_TEXTS.begin(), ESCAPED_TEXTS.end());
  for (const std::string &stem : worksheets_and_workbooks(sheets, texts))
    expect_back(stem, stem + ".xlsx");
}

// LibreOffice in a profile of its own; Gnumeric four at a time.
TEST_F(WorkbookImport, WhatOtherEnginesSaveAgainComesBack) {
  if (!have("soffice") || !have("ssconvert")) GTEST_SKIP() << "LibreOffice or Gnumeric missing";
  std::vector<std::string> stems = worksheets_and_workbooks(12, WORKBOOK_TEXTS);
  for (const char *kind : {"xlsx", "ods"})
    ASSERT_EQ(shell(std::string("mkdir -p lo gn && soffice -env:UserInstallation=file://") +
                    dir.string() + "/profile --headless --convert-to " + kind +
                    " --outdir lo *.xlsx >/dev/null 2>&1 && ls *.xlsx | xargs -P 4 -I{} sh -c "
                    "'ssconvert {} gn/$(basename {} .xlsx)." +
                    kind + " >/dev/null 2>&1'"),
              0);
  for (const std::string &stem : stems)
    for (const char *copy : {"lo/%.xlsx", "lo/%.ods", "gn/%.xlsx", "gn/%.ods"}) {
      std::string path = copy;
      expect_back(stem, path.replace(path.find('%'), 1, stem));
    }
}

// A workbook of openpyxl's and LibreOffice's saving of it: formulas without an mta form, numbers
// with decimals and beyond 32 bits, dates and times, booleans, errors, absolute references,
// merged cells, a width and a second sheet.
const char FOREIGN_BOOK[] = R"py(
import openpyxl, datetime, sys
wb = openpyxl.Workbook()
ws = wb.active; ws.title = "売上"
ws["A1"] = "品名"; ws["B1"] = "数量"; ws["C1"] = "単価"; ws["D1"] = "日付"
ws["A2"] = "りんご"; ws["B2"] = 12; ws["C2"] = 1.5; ws["D2"] = datetime.date(2024, 1, 15)
ws["A3"] = "みかん"; ws["B3"] = 30; ws["C3"] = 2.25; ws["D3"] = datetime.datetime(2024, 2, 1, 10, 30)
ws["E2"] = True; ws["E3"] = False
ws["F2"] = "=VLOOKUP(A2,A1:B3,2,FALSE)"; ws["G2"] = "=B2*2"; ws["G3"] = "=SUM(B2:B3)"
ws["F3"] = "=B2/0"
ws["A4"] = 3000000000; ws["B4"] = "=$B$2+B3"; ws["E4"] = datetime.time(9, 15)
ws["A5"] = "=AVERAGE(B2:B3)"
ws.merge_cells("C5:D6"); ws["C5"] = "結合"
ws.column_dimensions["A"].width = 20.7109375
wb.create_sheet("Other")["A1"] = "second"
wb.save(sys.argv[1])
)py";

TEST_F(WorkbookImport, AnotherToolsWorkbookIsConvertedAsTheManPageSays) {
  if (!have_openpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  write("foreign.py", FOREIGN_BOOK);
  ASSERT_EQ(shell("/usr/bin/python3 foreign.py FOREIGN.xlsx"), 0);
  const std::string common = "りんご,12,1.5,2024-01-15,TRUE,";
  Outcome imported = run("--import FOREIGN.xlsx OUT.TXT");
  ASSERT_EQ(imported.exit_code, 0) << imported.err;
  expect_cells("OUT.TXT", "品名,数量,単価,日付\r\n"
                          "りんご,12,1.5,2024-01-15,TRUE,,+B2*2\r\n"
                          "みかん,30,2.25,2024-02-01 10:30:00,FALSE,+B2/0,@SUM(B2..B3)\r\n"
                          "3000000000,+B2+B3,,,09:15:00\r\n"
                          "@AVG(B2..B3),,結合\r\n"
                          "※列幅 20 10 10 10 10 10 1\r\n");
  EXPECT_EQ(imported.err,
            "mta: FOREIGN.xlsx: the first of its sheets read, '売上' (its sheets: '売上', "
            "'Other'; --sheet NAME reads another)\n"
            "mta: F2: =VLOOKUP(A2,A1:B3,2,FALSE) has no mta form and no value saved with it; "
            "left empty\n");

  Outcome other = run("--import FOREIGN.xlsx OTHER.TXT --sheet Other");
  EXPECT_EQ(other.exit_code, 0) << other.err;
  EXPECT_EQ(other.err, "");
  expect_cells("OTHER.TXT", "second\r\n");

  if (!have("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  ASSERT_EQ(shell("soffice -env:UserInstallation=file://" + dir.string() +
                  "/profile --headless --convert-to ods --outdir lo FOREIGN.xlsx >/dev/null 2>&1"),
            0);
  Outcome saved = run("--import lo/FOREIGN.ods LO.TXT");
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  // LibreOffice writes TRUE and FALSE as the formulas TRUE() and FALSE() of the numbers 1 and 0,
  // and the columns it was given no width for at its own.
  expect_cells("LO.TXT", "品名,数量,単価,日付\r\n"
                         "りんご,12,1.5,2024-01-15,1,12,+B2*2\r\n"
                         "みかん,30,2.25,2024-02-01 10:30:00,0,+B2/0,@SUM(B2..B3)\r\n"
                         "3000000000,+B2+B3,,,09:15:00\r\n"
                         "@AVG(B2..B3),,結合\r\n"
                         "※列幅 20 8 8 8 8 8 8\r\n");
  EXPECT_NE(saved.err.find("mta: F2: =VLOOKUP([.A2];[.A1:.B3];2;FALSE()) kept as its value 12\n"),
            std::string::npos)
      << saved.err;
  EXPECT_NE(saved.err.find("mta: E2: =TRUE() kept as its value 1\n"), std::string::npos)
      << saved.err;
}

// The notes of a workbook import in the user's language, the workbook's own texts among them in
// the locale's character set: UTF-8, and EUC-JP (read back through iconv).
TEST_F(WorkbookImport, ItsNotesAreInTheUsersLanguage) {
  if (!have_openpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  write("foreign.py", FOREIGN_BOOK);
  ASSERT_EQ(shell("/usr/bin/python3 foreign.py FOREIGN.xlsx"), 0);
  const std::string japanese =
      "mta: FOREIGN.xlsx: 最初のシート '売上' を読み込みました (シート: '売上', 'Other'。ほかの"
      "シートは --sheet NAME で読み込めます)\n"
      "mta: F2: =VLOOKUP(A2,A1:B3,2,FALSE) は mta の数式にできず、保存された値もないため、空の"
      "ままにしました\n";
  const char *locales[] = {"ja_JP.UTF-8", "ja_JP.eucJP"};
  for (const char *locale : locales) {
    std::string out = std::string("N") + locale[6];
    ASSERT_EQ(shell(std::string("LANGUAGE= LC_ALL=") + locale +
                    " '" MTA_BINARY "' --import FOREIGN.xlsx " + out +
                    ".TXT 2>&1 >/dev/null | iconv -f " +
                    (std::string(locale).ends_with("eucJP") ? "EUC-JP" : "UTF-8") + " -t UTF-8 >" +
                    out),
              0);
    EXPECT_EQ(read(out), japanese) << locale;
  }
}

// Written with openpyxl, then made into a shared formula as Excel writes a filled range, and into
// merged cells whose second cell still holds a text.
const char EDGE_BOOKS[] = R"py(
import openpyxl, zipfile
def book(path, cells):
    wb = openpyxl.Workbook(); ws = wb.active
    for ref, v in cells.items(): ws[ref] = v
    wb.save(path)
book("COL.xlsx", {"A1": "x", "H3": "far"})
book("ROW.xlsx", {"A1": "x", "A151": 5})
book("LONG.xlsx", {"A1": "x", "B2": "あ" * 21})
book("EMOJI.xlsx", {"A1": "x", "C2": "ok 😀"})
book("COMMA.xlsx", {"A1": "a,b"})
book("SHARED.xlsx", {"A1": 1, "A2": 2, "A3": 3, "B1": "=A1*2", "B2": "=A2*2", "B3": "=A3*2"})
z = zipfile.ZipFile("SHARED.xlsx"); parts = {n: z.read(n) for n in z.namelist()}; z.close()
s = parts["xl/worksheets/sheet1.xml"].decode()
s = s.replace("<f>A1*2</f>", '<f t="shared" ref="B1:B3" si="0">A1*2</f>')
s = s.replace("<f>A2*2</f>", '<f t="shared" si="0"/>').replace("<f>A3*2</f>", '<f t="shared" si="0"/>')
parts["xl/worksheets/sheet1.xml"] = s.encode()
with zipfile.ZipFile("SHARED.xlsx", "w", zipfile.ZIP_DEFLATED) as out:
    for n, b in parts.items(): out.writestr(n, b)
book("MERGED.xlsx", {"A1": "a", "B1": "b", "A2": 5})
z = zipfile.ZipFile("MERGED.xlsx"); parts = {n: z.read(n) for n in z.namelist()}; z.close()
s = parts["xl/worksheets/sheet1.xml"].decode()
s = s.replace("</sheetData>", '</sheetData><mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells>')
parts["xl/worksheets/sheet1.xml"] = s.encode()
with zipfile.ZipFile("MERGED.xlsx", "w", zipfile.ZIP_DEFLATED) as out:
    for n, b in parts.items(): out.writestr(n, b)
)py";

TEST_F(WorkbookImport, WhatDoesNotFitIsRefusedWithItsCellAndNothingIsWritten) {
  if (!have_openpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  write("edge.py", EDGE_BOOKS);
  ASSERT_EQ(shell("/usr/bin/python3 edge.py"), 0);
  const struct {
    const char *arguments, *error;
  } cases[] = {
      {"COL.xlsx", "COL.xlsx: H3: beyond the worksheet's columns A to G and rows 1 to 150"},
      {"ROW.xlsx", "ROW.xlsx: A151: beyond the worksheet's columns A to G and rows 1 to 150"},
      {"LONG.xlsx", "LONG.xlsx: B2: 42 bytes as Shift-JIS, more than a cell's 40"},
      {"EMOJI.xlsx", "EMOJI.xlsx: C2: U+1F600 (😀) has no Shift-JIS form"},
      {"COMMA.xlsx", "COMMA.xlsx: A1: a comma in a text, which the worksheet file would take as "
                     "the end of the cell: change it in the workbook, for example to ， or 、, "
                     "then import again"},
      {"COMMA.xlsx --sheet Nope", "COMMA.xlsx: no sheet named 'Nope' (its sheets: 'Sheet')"},
      {"COMMA.xlsx --encoding cp932",
       "COMMA.xlsx: --encoding is for a CSV; a workbook's texts are Unicode"},
      {"edge.py --sheet S", "edge.py: --sheet names a workbook's sheet; this is no workbook"},
  };
  for (const auto &c : cases) {
    Outcome refused = run(std::string("--import ") + c.arguments + " OUT.TXT");
    EXPECT_EQ(refused.exit_code, 1) << c.arguments;
    EXPECT_EQ(refused.err, "mta: " + std::string(c.error) + "\n");
    EXPECT_FALSE(fs::exists(dir / "OUT.TXT")) << c.arguments;
  }
  Outcome shared = run("--import SHARED.xlsx OUT.TXT");
  EXPECT_EQ(shared.exit_code, 0) << shared.err;
  expect_cells("OUT.TXT", "1,+A1*2\r\n2,+A2*2\r\n3,+A3*2\r\n");
  Outcome merged = run("--import MERGED.xlsx OUT.TXT --force");
  EXPECT_EQ(merged.exit_code, 0) << merged.err;
  EXPECT_EQ(
      merged.err,
      "mta: B1: inside the merged cells from A1, which keep only their first cell; dropped\n");
  expect_cells("OUT.TXT", "a\r\n5\r\n");
}

// Made from mta's own workbook of the sales table, its sheet part replaced.
const char HOSTILE_BOOKS[] = R"py(
import struct, zipfile
base = zipfile.ZipFile("URIAGE.xlsx"); parts = {n: base.read(n) for n in base.namelist()}
SHEET = "xl/worksheets/sheet1.xml"
def write(name, sheet):
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as z:
        for n, b in parts.items(): z.writestr(n, sheet if n == SHEET else b)
head = b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
tail = b"</sheetData></worksheet>"
write("BOMB.xlsx", head + b" " * (40 << 20) + tail)
write("ROWS.xlsx", head + b"".join(b'<row r="%d"><c r="A%d"><v>%d</v></c></row>' % (i, i, i)
                                    for i in range(1, 300001)) + tail)
write("DEEP.xlsx", head + b'<row r="1">' + b"<x>" * 100000 + b"</x>" * 100000 + b"</row>" + tail)
data = bytearray(open("BOMB.xlsx", "rb").read())
at = data.find(b"PK\x01\x02", data.find(SHEET.encode()) - 100)
while data[at + 46:at + 46 + len(SHEET)] != SHEET.encode(): at = data.find(b"PK\x01\x02", at + 1)
struct.pack_into("<I", data, at + 24, 1000)
struct.pack_into("<I", data, struct.unpack_from("<I", data, at + 42)[0] + 22, 1000)
open("LIAR.xlsx", "wb").write(data)
whole = open("URIAGE.xlsx", "rb").read()
open("CUT.xlsx", "wb").write(whole[: len(whole) // 2])
write("NOWHERE.xlsx", head + b"<c><v>1</v></c>" + tail)
import warnings; warnings.simplefilter("ignore")
with zipfile.ZipFile("TWICE.xlsx", "w") as z:
    for n, b in parts.items(): z.writestr(n, b)
    z.writestr(SHEET, head + tail)
)py";

// A zip bomb, a sheet of 300,000 rows, XML nested 100,000 deep, a part that declares less than it
// holds, a zip file cut in half, a cell with no place, two parts of one name (orcus would read
// the first, mta's check the other): each refused at once, nothing written.
TEST_F(WorkbookImport, AHostileWorkbookIsRefusedCheaply) {
  fs::copy_file(examples_directory() / "URIAGE.TXT", dir / "URIAGE.TXT");
  ASSERT_EQ(run("--convert-to xlsx URIAGE.TXT").exit_code, 0);
  write("hostile.py", HOSTILE_BOOKS);
  ASSERT_EQ(shell("/usr/bin/python3 hostile.py"), 0);
  const struct {
    const char *book, *error;
  } cases[] = {
      {"BOMB.xlsx", "xl/worksheets/sheet1.xml: larger than 32 MiB unpacked"},
      {"ROWS.xlsx", "A151: beyond the worksheet's columns A to G and rows 1 to 150"},
      {"DEEP.xlsx", "XML nested too deep"},
      {"LIAR.xlsx", "XML that ends early"},
      {"CUT.xlsx", "not a zip file"},
      {"NOWHERE.xlsx", "a cell before A1"},
      {"TWICE.xlsx", "two parts named xl/worksheets/sheet1.xml"},
  };
  for (const auto &c : cases) {
    Outcome refused = run(std::string("--import ") + c.book + " OUT.TXT");
    EXPECT_EQ(refused.exit_code, 1) << c.book;
    EXPECT_EQ(refused.err, "mta: " + std::string(c.book) + ": " + c.error + "\n");
    EXPECT_FALSE(fs::exists(dir / "OUT.TXT")) << c.book;
  }
}

// A copy of the program without the module beside it, where no installed one is found either.
TEST_F(WorkbookImport, WithoutTheModuleTheImportSaysWhichPackage) {
  fs::create_directory(dir / "bin");
  fs::copy_file(MTA_BINARY, dir / "bin/mta");
  fs::copy_file(examples_directory() / "URIAGE.TXT", dir / "URIAGE.TXT");
  ASSERT_EQ(run("--convert-to xlsx URIAGE.TXT").exit_code, 0);
  if (fs::exists(std::string(MTA_MODULE_DIR) + "/mta-workbook-reader.so"))
    GTEST_SKIP() << "an installed module is found";
  int status = shell("bin/mta --import URIAGE.xlsx OUT.TXT 2>err.txt");
  Outcome missing{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", read("err.txt")};
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "mta: --import of a workbook needs mta's workbook reader and liborcus "
                         "(Debian package liborcus-parser-0.17-0)\n");
  EXPECT_FALSE(fs::exists(dir / "OUT.TXT"));
}

// The module and orcus are opened by a workbook's import alone.
TEST_F(WorkbookImport, OnlyAWorkbookLoadsTheModule) {
  if (!have("strace")) GTEST_SKIP() << "strace is not installed";
  fs::copy_file(examples_directory() / "URIAGE.TXT", dir / "URIAGE.TXT");
  ASSERT_EQ(run("--convert-to xlsx URIAGE.TXT").exit_code, 0);
  auto opens_module = [&](const std::string &arguments) {
    run("--version >/dev/null; strace -f -e trace=openat -o trace.log '" + std::string(MTA_BINARY) +
        "' " + arguments);
    std::string log = read("trace.log");
    return log.find("mta-workbook-reader.so") != std::string::npos &&
           log.find("liborcus") != std::string::npos;
  };
  EXPECT_FALSE(opens_module("--print URIAGE.TXT"));
  EXPECT_TRUE(opens_module("--import URIAGE.xlsx OUT.TXT"));
}

TEST_F(WorkbookImport, AWorkbookOpensInTheProgramAndASaveWritesStemTxt) {
  fs::copy_file(examples_directory() / "URIAGE.TXT", dir / "URIAGE.TXT");
  ASSERT_EQ(run("--convert-to xlsx URIAGE.TXT").exit_code, 0);
  PtyOptions options;
  options.arguments = {"Book.xlsx"};
  options.environment["LC_ALL"] = "C.UTF-8";
  options.environment["MDELAY"] = "0";
  options.files["Book.xlsx"] = read("URIAGE.xlsx");
  PtyRun mta(options);
  auto shows = [&](int line, const std::string &text) {
    return wait_until([&] {
      mta.wait_for_turn(200);
      return mta.terminal().text(line).find(text) != std::string::npos;
    });
  };
  ASSERT_TRUE(shows(3, "りんご")) << mta.terminal().text(3);
  EXPECT_TRUE(shows(8, "9000"));
  for (const char *key : {"\033", "f", "s"}) mta.press(key);
  ASSERT_TRUE(shows(24, "BOOK.TXT")) << mta.terminal().text(24);
  mta.press("\r");
  EXPECT_TRUE(wait_until([&] { return fs::exists(mta.directory() / "BOOK.TXT"); }));
  for (const char *key : {"\033", "q", "q"}) mta.press(key);
  EXPECT_EQ(mta.wait_exit(), 0);
  EXPECT_EQ(read_whole_file((mta.directory() / "Book.xlsx").string()), read("URIAGE.xlsx"));
  EXPECT_EQ(loaded_texts(read_whole_file((mta.directory() / "BOOK.TXT").string())),
            loaded_texts(read("URIAGE.TXT")));
}

} // namespace
