// Writing the workbook through libxlsxwriter: texts in UTF-8, a number format for each way mta
// shows a number, each formula's result as its cached value so that a viewer that does not
// recalculate shows mta's numbers.
#include "exchange/workbook.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

#include "core/cp932.h"
#include "core/messages.h"
#include "core/sheet.h"
#include "dos/host.h"
#include "exchange/workbook_cells.h"
#include "exchange/workbook_formula_reading.h"
#include "exchange/xlsxwriter_library.h"

namespace {

constexpr size_t MAX_SHEET_NAME = 31;

class WorkbookWriter {
public:
  WorkbookWriter(const XlsxWriterLibrary &lib, lxw_workbook *workbook, lxw_worksheet *worksheet)
      : lib_(lib), workbook_(workbook), worksheet_(worksheet) {}

  void widths() {
    for (int col = 1; col <= COLUMN_COUNT; ++col)
      lib_.worksheet_set_column(worksheet_, static_cast<lxw_col_t>(col - 1),
                                static_cast<lxw_col_t>(col - 1), column_width(col), nullptr);
  }

  void cell(int col, int row, const WorkbookCell &cell) {
    lxw_row_t r = static_cast<lxw_row_t>(row - 1);
    lxw_col_t c = static_cast<lxw_col_t>(col - 1);
    switch (cell.kind) {
    case WorkbookCellKind::Empty: return;
    case WorkbookCellKind::Number:
      lib_.worksheet_write_number(worksheet_, r, c, cell.number, format(cell.format));
      return;
    case WorkbookCellKind::Text:
      lib_.worksheet_write_string(worksheet_, r, c,
                                  workbook_text(cp932::to_utf8(cell.text)).c_str(), nullptr);
      return;
    case WorkbookCellKind::LiveFormula:
      if (cell.array)
        lib_.worksheet_write_array_formula_num(worksheet_, r, c, r, c, cell.text.c_str(),
                                               format(cell.format), cell.number);
      else
        lib_.worksheet_write_formula_num(worksheet_, r, c, cell.text.c_str(), format(cell.format),
                                         cell.number);
      // The way back spells a formula one way; one typed otherwise comes back from its comment.
      if (std::string_view typed = cell_text(col, row); spelled_back(typed) != typed)
        lib_.worksheet_write_comment(worksheet_, r, c, cp932::to_utf8(typed).c_str());
      return;
    case WorkbookCellKind::FormulaValue:
      lib_.worksheet_write_number(worksheet_, r, c, cell.number, format(cell.format));
      lib_.worksheet_write_comment(worksheet_, r, c,
                                   workbook_text(cp932::to_utf8(cell.text)).c_str());
      return;
    }
  }

private:
  // One format object for each number format used.
  lxw_format *format(const std::string &number_format) {
    auto [place, added] = formats_.try_emplace(number_format, nullptr);
    if (added) {
      place->second = lib_.workbook_add_format(workbook_);
      lib_.format_set_num_format(place->second, number_format.c_str());
    }
    return place->second;
  }

  const XlsxWriterLibrary &lib_;
  lxw_workbook *workbook_;
  lxw_worksheet *worksheet_;
  std::map<std::string, lxw_format *> formats_;
};

// The byte length of the first n UTF-8 characters.
size_t utf8_prefix(std::string_view text, size_t n) {
  size_t at = 0;
  for (size_t count = 0; at < text.size() && count < n; ++count) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return at;
}

// A C0 or C1 control character (U+0080-U+009F is C2 80-C2 9F in UTF-8): the length of its bytes.
size_t control_length(std::string_view text, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(at) < 0x20 || byte(at) == 0x7F) return 1;
  if (byte(at) == 0xC2 && at + 1 < text.size() && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F)
    return 2;
  return 0;
}

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool is_history(std::string_view name) {
  constexpr std::string_view RESERVED = "history";
  return name.size() == RESERVED.size() &&
         std::equal(name.begin(), name.end(), RESERVED.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
}

// Standard error sent to /dev/null while the library runs: it writes "[ERROR]" lines of its own
// there, raw, where the caller reports the failure in the program's form.
class StandardErrorKept {
public:
  StandardErrorKept() : saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~StandardErrorKept() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  StandardErrorKept(const StandardErrorKept &) = delete;
  StandardErrorKept &operator=(const StandardErrorKept &) = delete;

private:
  int saved_;
};

// Where the library makes its temporary files: TMPDIR, else /tmp.
std::string temporary_directory() {
  const char *tmp = Host().environment("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

} // namespace

std::string workbook_writer_missing() { return xlsxwriter_missing(); }

std::string workbook_sheet_name(std::string_view utf8_name) {
  std::string name;
  for (size_t at = 0; at < utf8_name.size();) {
    size_t control = control_length(utf8_name, at);
    bool forbidden =
        !control && std::string_view("[]:*?/\\").find(utf8_name[at]) != std::string_view::npos;
    name += control || forbidden ? '_' : utf8_name[at];
    at += control ? control : 1;
  }
  if (is_history(name)) name += '_';
  // The name as written, escapes and all, must fit: a literal escape may shorten it.
  for (size_t length = MAX_SHEET_NAME;; --length) {
    std::string cut = name.substr(0, utf8_prefix(name, length));
    if (cut.starts_with('\'')) cut.front() = '_';
    if (cut.ends_with('\'')) cut.back() = '_';
    std::string written = workbook_text(cut);
    if (utf8_prefix(written, MAX_SHEET_NAME) == written.size() || length == 0)
      return written.empty() ? "Sheet1" : written;
  }
}

std::string workbook_text(std::string_view utf8_text) {
  std::string text;
  for (size_t at = 0; at < utf8_text.size(); ++at) {
    std::string_view rest = utf8_text.substr(at);
    if (rest.size() >= 7 && rest.starts_with("_x") && rest[6] == '_' &&
        std::all_of(rest.begin() + 2, rest.begin() + 6, is_hex))
      text += "_x005F";
    text += utf8_text[at];
  }
  return text;
}

WorkbookOutcome write_workbook(const std::string &host_path, std::string_view sheet_name,
                               time_t created) {
  const XlsxWriterLibrary *lib = xlsxwriter_library();
  if (!lib) return {false, xlsxwriter_missing(), ""};
  StandardErrorKept kept;
  WorkbookSheet cells = workbook_sheet();
  lxw_workbook *workbook = lib->workbook_new(host_path.c_str());
  if (!workbook) return {false, tr("cannot start the workbook"), ""};
  lxw_doc_properties properties{};
  properties.created = created;
  lib->workbook_set_properties(workbook, &properties);
  std::string name = workbook_sheet_name(cp932::to_utf8(sheet_name));
  lxw_worksheet *worksheet = lib->workbook_add_worksheet(workbook, name.c_str());
  if (!worksheet) worksheet = lib->workbook_add_worksheet(workbook, nullptr);
  WorkbookWriter writer(*lib, workbook, worksheet);
  writer.widths();
  for (int row = 1; row <= cells.rows; ++row)
    for (int col = 1; col <= cells.cols; ++col) writer.cell(col, row, cells.at(col, row));
  errno = 0;
  lxw_error closed = lib->workbook_close(workbook);
  if (closed == LXW_NO_ERROR) return {true, "", ""};
  int error_number = errno;
  std::string reason = error_number ? std::strerror(error_number) : lib->lxw_strerror(closed);
  if (closed == LXW_ERROR_CREATING_TMPFILE) return {false, reason, temporary_directory()};
  return {false, reason, ""};
}
