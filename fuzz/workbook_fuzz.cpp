// Fuzz target: the workbook reader and the import of what it read. The first byte chooses: an
// even one takes the rest as a whole file (a zip bomb, a broken zip, any bytes); an odd one puts
// the rest as the sheet of a stored (uncompressed) xlsx, or as the content of an ods, so that the
// XML itself is what the fuzzer changes. Whatever the bytes, reading ends (a million rows, deep
// XML and huge parts are refused or stopped), and an import that is taken loads back, from the
// worksheet file it writes, as the very cells it imported.
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "core/app_state.h"
#include "core/sheet.h"
#include "exchange/workbook_content.h"
#include "exchange/workbook_import.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/round_trip.h"

extern "C" void mta_read_workbook(const WorkbookRequest &request, WorkbookContent &content);

namespace {

void little(std::string &out, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A zip file of stored entries.
std::string stored_zip(const std::vector<std::pair<std::string, std::string>> &entries) {
  std::string zip, directory;
  for (const auto &[name, data] : entries) {
    uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef *>(data.data()), static_cast<uInt>(data.size())));
    auto offset = static_cast<uint32_t>(zip.size());
    auto size = static_cast<uint32_t>(data.size());
    auto name_size = static_cast<uint32_t>(name.size());
    little(zip, 0x04034b50, 4);
    for (uint32_t field : {20u, 0u, 0u, 0u, 0u}) little(zip, field, 2);
    little(zip, crc, 4), little(zip, size, 4), little(zip, size, 4);
    little(zip, name_size, 2), little(zip, 0, 2);
    zip += name + data;
    little(directory, 0x02014b50, 4);
    for (uint32_t field : {20u, 20u, 0u, 0u, 0u, 0u}) little(directory, field, 2);
    little(directory, crc, 4), little(directory, size, 4), little(directory, size, 4);
    little(directory, name_size, 2);
    for (int i = 0; i < 4; ++i) little(directory, 0, 2);
    little(directory, 0, 4), little(directory, offset, 4);
    directory += name;
  }
  auto at = static_cast<uint32_t>(zip.size());
  zip += directory;
  little(zip, 0x06054b50, 4), little(zip, 0, 2), little(zip, 0, 2);
  little(zip, static_cast<uint32_t>(entries.size()), 2);
  little(zip, static_cast<uint32_t>(entries.size()), 2);
  little(zip, static_cast<uint32_t>(directory.size()), 4), little(zip, at, 4), little(zip, 0, 2);
  return zip;
}

const char WORKBOOK[] =
    "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>";
const char RELATIONSHIPS[] =
    "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"x/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/></Relationships>";
const char STRINGS[] = "<sst><si><t>a</t></si><si><r><t>b</t></r><rPh><t>c</t></rPh></si></sst>";

std::string file_of(const uint8_t *data, size_t size) {
  std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
  if ((data[0] & 1) == 0) return rest;
  if (data[0] & 2)
    return stored_zip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", rest}});
  return stored_zip({{"xl/workbook.xml", WORKBOOK},
                     {"xl/_rels/workbook.xml.rels", RELATIONSHIPS},
                     {"xl/sharedStrings.xml", STRINGS},
                     {"xl/worksheets/sheet1.xml", rest}});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::string file = file_of(data, size);
  int fd = memfd_create("workbook", MFD_CLOEXEC);
  if (fd < 0 || write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size()))
    fuzz_fail("cannot write the workbook");
  WorkbookContent content;
  mta_read_workbook({"/proc/self/fd/" + std::to_string(fd), "", COLUMN_COUNT, ROW_COUNT}, content);
  close(fd);
  for (const SourceCell &cell : content.sheet.cells)
    if (cell.col < 1 || cell.col > COLUMN_COUNT || cell.row < 1 || cell.row > ROW_COUNT)
      fuzz_fail("a cell kept beyond the limits");
  if (!content.error.empty() || !content.sheet_found) return 0;
  app = AppState{};
  reset_sheet();
  if (import_workbook(content).refusal) return 0;
  if (std::string failure = imported_sheet_failure(); !failure.empty()) fuzz_fail(failure);
  return 0;
}
