// Running the judging engines (tests/support/engines.h).
#include "tests/support/engines.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "exchange/csv.h"

namespace fs = std::filesystem;

namespace engines {

// Returns the raw status of std::system, which callers here only compare with 0.
int shell(const std::string &command) { return std::system(command.c_str()); }

bool have(const std::string &program) {
  return shell("command -v " + program + " >/dev/null 2>&1") == 0;
}

bool have_openpyxl() { return shell("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") == 0; }

// Nothing inside the path is escaped, so it must not hold a single quote itself.
std::string quoted(const fs::path &path) { return "'" + path.string() + "'"; }

std::string python(const std::string &script, const std::string &arguments, int &exit_code) {
  // The lone - makes Python read the script from the here-document. The quotes around EOF keep the
  // shell from expanding $ or backticks in it; no line of the script may be just EOF.
  std::string command = "/usr/bin/python3 - " + arguments + " <<'EOF'\n" + script + "\nEOF";
  FILE *pipe = popen(command.c_str(), "r");
  std::string text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  // pclose gives a wait status, not the bare exit code: a script ending with 1 arrives as 256 on
  // Linux, success as 0.
  exit_code = pclose(pipe);
  return text;
}

Grid read_grid(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  csv::Parsed parsed = csv::parse(bytes.str());
  Grid grid = parsed.records;
  // A parse fault becomes a one-cell grid naming the file, so a comparison fails with the cause in
  // sight.
  if (parsed.fault != csv::Fault::None) grid = {{"(no CSV: " + path.string() + ")"}};
  // Rows are trimmed before the grid, so a last row of only empty fields becomes empty and is
  // dropped too. Empty rows further up stay, which keeps row indexes true.
  for (auto &row : grid) {
    // The minus sign takes three bytes in UTF-8, hence substr(3).
    for (std::string &field : row)
      if (field.starts_with("\u2212")) field = "-" + field.substr(3);
    while (!row.empty() && row.back().empty()) row.pop_back();
  }
  while (!grid.empty() && grid.back().empty()) grid.pop_back();
  return grid;
}

std::string field_at(const Grid &grid, size_t row, size_t col) {
  return row < grid.size() && col < grid[row].size() ? grid[row][col] : "";
}

Corner first_used_cell(const Grid &grid) {
  // Both start past any cell. The column needs the minimum over all rows, as a later row can begin
  // further left: {"", "x"}, {"y"} gives row 0, column 0.
  Corner corner{grid.size(), SIZE_MAX};
  for (size_t row = 0; row < grid.size(); ++row)
    for (size_t col = 0; col < grid[row].size(); ++col)
      if (!grid[row][col].empty()) {
        corner.row = std::min(corner.row, row);
        corner.col = std::min(corner.col, col);
      }
  if (corner.col == SIZE_MAX) corner.col = 0;
  return corner;
}

bool gnumeric_csv(const fs::path &xlsx_dir, const fs::path &out, bool recalculate) {
  fs::create_directories(out);
  // The names go NUL-separated to xargs, and _ fills $0 so that each name is $1. The command
  // changes directory first, so out must be absolute.
  std::string command =
      "cd " + quoted(xlsx_dir) +
      " && printf '%s\\0' *.xlsx | LC_ALL=C.UTF-8 xargs -0 -P 4 -I{} sh -c 'ssconvert " +
      (recalculate ? "--recalc " : "") +
      "-T Gnumeric_stf:stf_assistant -O \"format=preserve separator=, "
      "eol=unix\" \"$1\" \"" +
      out.string() + "/${1%.xlsx}.csv\" 2>/dev/null' _ {}";
  return shell(command) == 0;
}

bool libreoffice_csv(const fs::path &profile_dir, const fs::path &out,
                     const std::vector<fs::path> &workbooks) {
  fs::path profile = profile_dir / "lo-profile";
  fs::create_directories(profile / "user");
  std::ofstream(profile / "user/registrymodifications.xcu")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
         "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
         "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>\n"
         "</oor:items>\n";
  std::string files;
  for (const fs::path &workbook : workbooks) files += " " + quoted(workbook);
  // Comma, quote, UTF-8, from row 1, cells as shown.
  std::string command = "LC_ALL=C.UTF-8 soffice -env:UserInstallation=file://" + profile.string() +
                        " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,"
                        "0,false,true,true' --outdir " +
                        quoted(out) + files + " >/dev/null 2>&1";
  return shell(command) == 0;
}

} // namespace engines
