// The other engines that judge exported workbooks: Gnumeric (ssconvert), LibreOffice (soffice,
// headless) and openpyxl, run through the shell, and the CSV grids they write.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engines {

int shell(const std::string &command);
bool have(const std::string &program);
bool have_openpyxl();
// The path in single quotes for the shell.
std::string quoted(const std::filesystem::path &path);
// The standard output of a Python 3 script given on standard input, with its arguments (quoted);
// exit_code its status.
std::string python(const std::string &script, const std::string &arguments, int &exit_code);

using Grid = std::vector<std::vector<std::string>>;

// A CSV's cells without empty fields at the end of a row and empty rows at the end. Gnumeric
// writes a negative number with U+2212 MINUS SIGN, which no CP932 text holds.
Grid read_grid(const std::filesystem::path &path);
std::string field_at(const Grid &grid, size_t row, size_t col);

// Where a grid's first non-empty row and column are: Gnumeric writes its CSV from there.
struct Corner {
  size_t row = 0;
  size_t col = 0;
};
Corner first_used_cell(const Grid &grid);

// Gnumeric's CSV of every workbook of xlsx_dir (out/STEM.csv), four at a time, as shown in each
// cell's number format; recalculated or with the cached values. True when ssconvert ran.
bool gnumeric_csv(const std::filesystem::path &xlsx_dir, const std::filesystem::path &out,
                  bool recalculate);
// LibreOffice's CSV of the workbooks (out/STEM.csv), in one soffice run with a profile of its own
// under profile_dir that recalculates every file it loads (headless, it shows the cached values
// otherwise). True when soffice ran.
bool libreoffice_csv(const std::filesystem::path &profile_dir, const std::filesystem::path &out,
                     const std::vector<std::filesystem::path> &workbooks);

} // namespace engines
