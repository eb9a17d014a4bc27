// The workbook file: its sheet's name made fit for a sheet, literal escapes in its texts kept, and
// a path it cannot write reported as not written.
#include <gtest/gtest.h>

#include <string>

#include "exchange/workbook.h"

namespace {

TEST(Workbook, TheSheetNameIsMadeFitForASheet) {
  const std::pair<std::string, std::string> cases[] = {
      {"URIAGE", "URIAGE"},
      {"budget-2024", "budget-2024"},
      {"a[b]c:d*e?f/g\\h", "a_b_c_d_e_f_g_h"},
      {"'quoted'", "_quoted_"},
      {"", "Sheet1"},
      {"a\x01"
       "b\nc\td\x1F\x7F",
       "a_b_c_d__"},
      {"x\u0085y\u009Fz\u00A0", "x_y_z\u00A0"},
      {"History", "History_"},
      {"hiSTORY", "hiSTORY_"},
      {"Historyx", "Historyx"},
      {"_x0041_", "_x005F_x0041_"},
      // Cut so that the name as written fits, the escape and all.
      {std::string(20, 'x') + "_x0041_", std::string(20, 'x') + "_x0041"},
      {std::string(30, 'x') + "'", std::string(30, 'x') + "_"},
      {std::string(31, 'x') + "'", std::string(31, 'x')},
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

TEST(Workbook, ALiteralEscapeInATextKeepsItsUnderscore) {
  const std::pair<std::string, std::string> cases[] = {
      {"_x0041_", "_x005F_x0041_"},   {"a_x000D_b_x00e9_", "a_x005F_x000D_b_x005F_x00e9_"},
      {"_x005F_", "_x005F_x005F_"},   {"_x41_ _xG041_ _x0041", "_x41_ _xG041_ _x0041"},
      {"__x0041_", "__x005F_x0041_"},
  };
  for (const auto &[text, kept] : cases) EXPECT_EQ(workbook_text(text), kept) << text;
}

TEST(Workbook, APathThatCannotBeWrittenIsNotWritten) {
  WorkbookOutcome outcome = write_workbook("/nonexistent-directory/SHEET.xlsx", "SHEET", 0);
  EXPECT_FALSE(outcome.written);
  EXPECT_FALSE(outcome.error.empty());
}

} // namespace
