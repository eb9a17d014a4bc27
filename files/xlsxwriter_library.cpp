// Loading libxlsxwriter by its soname, the one the headers were built for.
#include "files/xlsxwriter_library.h"

#include <dlfcn.h>

namespace {

// Resolves libxlsxwriter's functions at run time into one shared table. xlsxwriter_library opens
// the library and find_all looks up each name through find. The loaded flag is set only after
// every lookup succeeded, so later calls return the table at once, while a failed attempt is
// repeated on the next call.
template <typename Function> bool find(void *handle, const char *name, Function &function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

bool find_all(void *handle, XlsxWriterLibrary &library) {
  return find(handle, "workbook_new", library.workbook_new) &&
         find(handle, "workbook_add_worksheet", library.workbook_add_worksheet) &&
         find(handle, "workbook_add_format", library.workbook_add_format) &&
         find(handle, "workbook_close", library.workbook_close) &&
         find(handle, "format_set_num_format", library.format_set_num_format) &&
         find(handle, "worksheet_set_column", library.worksheet_set_column) &&
         find(handle, "worksheet_write_number", library.worksheet_write_number) &&
         find(handle, "worksheet_write_string", library.worksheet_write_string) &&
         find(handle, "worksheet_write_formula_num", library.worksheet_write_formula_num) &&
         find(handle, "worksheet_write_comment", library.worksheet_write_comment) &&
         find(handle, "lxw_strerror", library.lxw_strerror);
}

} // namespace

const XlsxWriterLibrary *xlsxwriter_library(std::string &error) {
  static XlsxWriterLibrary library;
  static bool loaded = false;
  if (loaded) return &library;
  void *handle = dlopen("libxlsxwriter.so." LXW_SOVERSION, RTLD_NOW | RTLD_LOCAL);
  if (!handle || !find_all(handle, library)) {
    // Covers both failures: find_all stops at the first missing name, so dlerror still describes
    // that lookup, or else the dlopen. It can return null, hence the fallback text.
    const char *reason = dlerror();
    error = reason ? reason : "libxlsxwriter.so." LXW_SOVERSION ": cannot be loaded";
    return nullptr;
  }
  loaded = true;
  return &library;
}
