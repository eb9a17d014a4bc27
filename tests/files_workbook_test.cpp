// The workbook file: its sheet's name made fit for a sheet, and a path it cannot write reported
// as not written.
#include <gtest/gtest.h>

#include <string>

#include "files/workbook.h"

namespace {

TEST(Workbook, TheSheetNameIsMadeFitForASheet) {
  const std::pair<std::string, std::string> cases[] = {
      {"URIAGE", "URIAGE"},
      {"budget-2024", "budget-2024"},
      {"a[b]c:d*e?f/g\\h", "a_b_c_d_e_f_g_h"},
      {"'quoted'", "_quoted_"},
      {"", "Sheet1"},
      {std::string(40, 'x'), std::string(31, 'x')},
      // Cut by characters, not bytes: 31 of the 33 three-byte characters.
      {[] {
         std::string name;
         for (int i = 0; i < 33; ++i) name += "売";
         return name;
       }(),
       [] {
         std::string name;
         for (int i = 0; i < 31; ++i) name += "売";
         return name;
       }()},
  };
  for (const auto &[name, fit] : cases) EXPECT_EQ(workbook_sheet_name(name), fit) << name;
}

TEST(Workbook, APathThatCannotBeWrittenIsNotWritten) {
  WorkbookOutcome outcome = write_workbook("/nonexistent-directory/SHEET.xlsx", "SHEET");
  EXPECT_FALSE(outcome.written);
  EXPECT_FALSE(outcome.error.empty());
}

} // namespace
