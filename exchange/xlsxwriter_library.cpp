// Loading libxlsxwriter by its soname, the one the headers were built for.
#include "exchange/xlsxwriter_library.h"

#include "core/on_demand_library.h"

namespace {

// Loads libxlsxwriter on first request and keeps its functions in one static table that later
// calls share. xlsxwriter_missing goes through the same loading, so asking whether the library is
// there also loads it.
constexpr OnDemandLibrary XLSXWRITER = {"libxlsxwriter.so." LXW_SOVERSION, "libxlsxwriter",
                                        "libxlsxwriter" LXW_SOVERSION, "--convert-to xlsx"};

// Stops at the first symbol not found, and one missing symbol rejects the library. A function
// added to XlsxWriterLibrary needs its line here too, or its pointer stays null.
bool find_all(void *handle, XlsxWriterLibrary &library) {
  return find_symbol(handle, "workbook_new", library.workbook_new) &&
         find_symbol(handle, "workbook_add_worksheet", library.workbook_add_worksheet) &&
         find_symbol(handle, "workbook_add_format", library.workbook_add_format) &&
         find_symbol(handle, "workbook_close", library.workbook_close) &&
         find_symbol(handle, "workbook_set_properties", library.workbook_set_properties) &&
         find_symbol(handle, "format_set_num_format", library.format_set_num_format) &&
         find_symbol(handle, "worksheet_set_column", library.worksheet_set_column) &&
         find_symbol(handle, "worksheet_write_number", library.worksheet_write_number) &&
         find_symbol(handle, "worksheet_write_string", library.worksheet_write_string) &&
         find_symbol(handle, "worksheet_write_formula_num", library.worksheet_write_formula_num) &&
         find_symbol(handle, "worksheet_write_array_formula_num",
                     library.worksheet_write_array_formula_num) &&
         find_symbol(handle, "worksheet_write_comment", library.worksheet_write_comment) &&
         find_symbol(handle, "lxw_strerror", library.lxw_strerror);
}

} // namespace

const XlsxWriterLibrary *xlsxwriter_library() {
  static XlsxWriterLibrary library;
  static bool loaded = false;
  // Only success is remembered; after a failure the next call tries again. The handle stays open
  // on success because the table points into the library.
  if (loaded) return &library;
  void *handle = open_on_demand(XLSXWRITER);
  if (!handle || !find_all(handle, library)) {
    // The table may be partly filled by now, but loaded is still false, so it is not handed out.
    close_on_demand(handle);
    return nullptr;
  }
  loaded = true;
  return &library;
}

std::string xlsxwriter_missing() {
  return xlsxwriter_library() ? "" : missing_library_message(XLSXWRITER);
}
