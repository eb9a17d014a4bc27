// A workbook's sheet into the sheet of a batch run, for --import and for a workbook opened in the
// program: the module reads it, exchange/workbook_import.cpp makes worksheet texts of it.
#include "app/batch_report.h"
#include "app/convert.h"
#include "core/cp932.h"
#include "core/error_output.h"
#include "core/messages.h"
#include "core/sheet.h"
#include "exchange/workbook_import.h"
#include "exchange/workbook_reader.h"

namespace {

// The workbook's texts are UTF-8; standard error takes the locale's character set, in which a
// character without a Shift-JIS form (one that a refusal names) has a form only in UTF-8.
std::string for_locale(const std::string &utf8) {
  if (cp932::locale_codeset() == cp932::Codeset::Utf8) return utf8;
  return cp932::to_locale(cp932::from_utf8(utf8));
}

std::string sheet_list(const std::vector<std::string> &names) {
  std::string list;
  for (const std::string &name : names) list += (list.empty() ? "'" : ", '") + name + "'";
  return list;
}

} // namespace

// sheet_name comes from the command line, in the locale's character set.
bool fill_from_workbook(const std::string &source, const std::string &sheet_name,
                        const char *needed_by) {
  if (std::string missing = workbook_reader_missing(needed_by); !missing.empty()) {
    write_error_line(missing);
    return false;
  }
  std::string utf8_name = cp932::to_utf8(cp932::from_locale(sheet_name));
  WorkbookContent content = read_workbook({source, utf8_name, COLUMN_COUNT, ROW_COUNT}, needed_by);
  if (!content.error.empty()) {
    report_failure(source, for_locale(content.error));
    return false;
  }
  if (!content.sheet_found) {
    report_failure(source,
                   sheet_name.empty()
                       ? std::string(tr("the workbook has no sheet"))
                       : formatted(tr("no sheet named '%s' (its sheets: %s)"), sheet_name.c_str(),
                                   for_locale(sheet_list(content.sheet_names)).c_str()));
    return false;
  }
  WorkbookImport imported = import_workbook(content);
  if (imported.refusal) {
    report_failure(source, for_locale(*imported.refusal));
    return false;
  }
  if (sheet_name.empty() && content.sheet_names.size() > 1)
    report_failure(source, formatted(tr("the first of its sheets read, '%s' (its sheets: %s; "
                                        "--sheet NAME reads another)"),
                                     for_locale(content.sheet.name).c_str(),
                                     for_locale(sheet_list(content.sheet_names)).c_str()));
  for (const std::string &note : imported.notes) write_error_line(for_locale(note));
  return true;
}
