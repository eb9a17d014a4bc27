// The workbook module's one entry: the file's kind from its parts (an ods file names its mimetype,
// an xlsx file has xl/workbook.xml), then that format's reader. Nothing escapes it as an
// exception: a file that cannot be read comes back with the reason.
#include <exception>

#include "exchange/workbook_reader/readers.h"
#include "exchange/workbook_reader/zip_parts.h"

extern "C" [[gnu::visibility("default")]] void mta_read_workbook(const WorkbookRequest &request,
                                                                 WorkbookContent &content) {
  try {
    ZipParts zip(request.path);
    if (zip.read("mimetype").starts_with("application/vnd.oasis.opendocument.spreadsheet")) {
      content.kind = WorkbookFileKind::Ods;
      read_ods(zip, request, content);
    } else if (zip.has("xl/workbook.xml")) {
      content.kind = WorkbookFileKind::Xlsx;
      read_xlsx(zip, request, content);
    } else {
      content.error = "no spreadsheet in the zip file";
    }
  } catch (const std::exception &fault) { content.error = fault.what(); } catch (...) {
    content.error = "cannot be read";
  }
}
