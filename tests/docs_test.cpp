// The shipped documents: the example worksheets are well-formed worksheet files and are what
// their generator makes; the manual page is what man/make-man makes and formats without
// warnings; every place that names the version names the one of CMakeLists.txt; every formula
// function is named wherever the formulas are listed for people, and every option of the command
// line wherever the options are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/program.h"
#include "calc/formula_functions.h"
#include "core/cp932.h"
#include "core/sjis.h"
#include "support/run_mta.h"

namespace fs = std::filesystem;

namespace {

const fs::path SOURCE_DIR = MTA_SOURCE_DIR;

std::string read_bytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The lines of a file that must end every line with CR LF; fails on a bare LF or CR.
std::vector<std::string> crlf_lines(const std::string &bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "text after the last CR LF";
  for (const auto &line : lines)
    EXPECT_EQ(line.find_first_of("\r\n\x1a"), std::string::npos) << line;
  return lines;
}

int command_status(const std::string &command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path temporary_directory() {
  char name[] = "/tmp/mta_docs_XXXXXX";
  return fs::path(mkdtemp(name));
}

std::vector<int> width_words(const std::string &width_line) {
  std::istringstream words(width_line.substr("※列幅 "_sj.size()));
  std::vector<int> widths;
  for (int w; words >> w;) widths.push_back(w);
  return widths;
}

// Each example loads as written: Shift-JIS, CR LF, every data line with as many fields as the
// widest, and a last width line whose seven widths the width setting itself could make.
TEST(Examples, AreWorksheetFilesAsMtaSavesThem) {
  for (const std::string &name : example_worksheets()) {
    SCOPED_TRACE(name);
    std::string bytes = read_bytes(examples_directory() / name);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(cp932::from_utf8(cp932::to_utf8(bytes)), bytes) << "not plain CP932";
    std::vector<std::string> lines = crlf_lines(bytes);
    ASSERT_GE(lines.size(), 2u);
    const std::string &width_line = lines.back();
    ASSERT_EQ(width_line.rfind("※列幅 "_sj, 0), 0u) << width_line;
    std::vector<int> widths = width_words(width_line);
    ASSERT_EQ(widths.size(), 7u);
    int sum = 0;
    for (int w : widths) {
      EXPECT_TRUE(w >= 1 && w <= 40) << w;
      sum += w;
    }
    EXPECT_LE(sum, 71);
    auto commas = [](const std::string &line) { return std::count(line.begin(), line.end(), ','); };
    for (size_t i = 1; i + 1 < lines.size(); ++i)
      EXPECT_EQ(commas(lines[i]), commas(lines[0])) << "line " << i + 1;
  }
}

TEST(Examples, AreWhatTheirGeneratorWrites) {
  fs::path out = temporary_directory();
  ASSERT_EQ(command_status("'" + (SOURCE_DIR / "examples/make-examples").string() + "' '" +
                           out.string() + "'"),
            0);
  for (const std::string &name : example_worksheets())
    EXPECT_EQ(read_bytes(out / name), read_bytes(examples_directory() / name)) << name;
  fs::remove_all(out);
}

bool have_groff() { return command_status("command -v groff >/dev/null 2>&1") == 0; }

TEST(ManualPage, IsWhatMakeManWritesFromItsSource) {
  if (command_status("command -v perl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no perl";
  fs::path out = temporary_directory();
  ASSERT_EQ(command_status("'" + (SOURCE_DIR / "man/make-man").string() + "' '" +
                           (out / "mta.1").string() + "'"),
            0);
  EXPECT_EQ(read_bytes(out / "mta.1"), read_bytes(SOURCE_DIR / "mta.1"))
      << "mta.1 is older than man/mta.1.in: run man/make-man";
  fs::remove_all(out);
}

// Formatting for PostScript, ASCII and UTF-8 terminals gives no warning at all.
TEST(ManualPage, FormatsWithoutWarnings) {
  if (!have_groff()) GTEST_SKIP() << "no groff";
  for (const char *device : {"", "-Tascii ", "-Tutf8 "}) {
    std::string command = std::string("groff -t -man -ww -z ") + device + "'" +
                          (SOURCE_DIR / "mta.1").string() + "' 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    std::string warnings;
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) warnings.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << device;
    EXPECT_EQ(warnings, "") << device;
  }
}

// The version is set once, in CMakeLists.txt; the build and man/make-man carry it everywhere else.
TEST(Version, EveryPlaceNamesTheOneOfCMakeLists) {
  std::string cmake = read_bytes(SOURCE_DIR / "CMakeLists.txt");
  const std::string key = "project(mta VERSION ";
  size_t at = cmake.find(key);
  ASSERT_NE(at, std::string::npos);
  std::string version =
      cmake.substr(at + key.size(), cmake.find(' ', at + key.size()) - at - key.size());
  std::string short_version = version.substr(0, version.rfind('.'));
  ASSERT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;

  EXPECT_EQ(std::string(MTA_VERSION), version);
  EXPECT_EQ(std::string(BANNER), "Mirovant Tabulating Assistant v" + short_version);
  const struct {
    const char *file;
    std::string text;
  } places[] = {
      {"mta.1", ".TH MTA 1 \"\" \"mta " + version + "\""},
      {"mta.1", "Mirovant Tabulating Assistant v" + short_version + "\\(rq"},
      {"debian/changelog", "mta (" + version + ") "},
      {"CHANGELOG.md", "## " + version + " "},
  };
  for (const auto &place : places)
    EXPECT_NE(read_bytes(SOURCE_DIR / place.file).find(place.text), std::string::npos)
        << place.file << " does not name " << place.text;
  EXPECT_EQ(read_bytes(SOURCE_DIR / "debian/changelog").rfind("mta (" + version + ") ", 0), 0u)
      << "the newest debian/changelog entry is not " << version;
}

// The text from the line that begins a section to the next section's first line; empty when no
// line begins with the heading.
std::string section(const std::string &text, const std::string &heading, const std::string &next) {
  size_t start = text.find("\n" + heading + "\n");
  if (start == std::string::npos) return "";
  size_t end = text.find("\n" + next, start + heading.size() + 2);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The name as a word of its own: "@SUM" is named by "@SUM(D2..D6)" or "@SUM / @AVG", not by
// "@SUMX".
bool names(const std::string &text, std::string_view name) {
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    size_t after = at + name.size();
    if (after == text.size() || text[after] < 'A' || text[after] > 'Z') return true;
  }
  return false;
}

// A function added to the table is documented where people read about formulas, or this fails.
TEST(Documents, NameEveryFormulaFunction) {
  Outcome help = run_mta("--help");
  ASSERT_EQ(help.exit_code, 0);
  const struct {
    const char *place;
    std::string text;
  } documents[] = {
      {"README.md (Formulas)", section(read_bytes(SOURCE_DIR / "README.md"), "## Formulas", "## ")},
      {"man/mta.1.in (FORMULAS)",
       section(read_bytes(SOURCE_DIR / "man/mta.1.in"), ".SH FORMULAS", ".SH ")},
      {"docs/README.user", read_bytes(SOURCE_DIR / "docs/README.user")},
      {"mta --help", help.out},
  };
  ASSERT_FALSE(formula_functions().empty());
  for (const auto &document : documents) {
    ASSERT_FALSE(document.text.empty()) << document.place << " not found";
    for (const FormulaFunction &function : formula_functions())
      EXPECT_TRUE(names(document.text, function.name))
          << document.place << " does not name " << function.name;
  }
}

// The word as a whole: not the beginning of a longer option (--c of --csv).
bool names_option(const std::string &text, std::string_view option) {
  for (size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
    size_t after = at + option.size();
    std::string_view rest = std::string_view(text).substr(after);
    if (!(rest.starts_with('-') || rest.starts_with("\\-") ||
          (!rest.empty() && std::islower(static_cast<unsigned char>(rest[0])))))
      return true;
  }
  return false;
}

// The man page's source writes a hyphen as \-.
std::string in_roff(std::string_view option) {
  std::string out;
  for (char c : option) out += c == '-' ? "\\-" : std::string(1, c);
  return out;
}

// An option added to the table is documented wherever a user reads about the options, or this
// fails.
TEST(Documents, NameEveryOption) {
  Outcome help = run_mta("--help");
  ASSERT_EQ(help.exit_code, 0);
  const std::string man = section(read_bytes(SOURCE_DIR / "man/mta.1.in"), ".SH OPTIONS", ".SH ");
  const std::string readme = read_bytes(SOURCE_DIR / "README.md");
  const std::string completion = read_bytes(SOURCE_DIR / "completion/mta");
  ASSERT_FALSE(man.empty());
  ASSERT_FALSE(option_names().empty());
  for (std::string_view option : option_names()) {
    EXPECT_TRUE(names_option(help.out, option)) << "mta --help does not name " << option;
    EXPECT_TRUE(names_option(man, in_roff(option)))
        << "man/mta.1.in (OPTIONS) does not name " << option;
    EXPECT_TRUE(names_option(readme, option)) << "README.md does not name " << option;
    EXPECT_TRUE(names_option(completion, option)) << "completion/mta does not name " << option;
  }
}

} // namespace
