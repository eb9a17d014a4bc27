// Fuzz target: the CSV import. Any bytes are a CSV; when the import takes them, the worksheet file
// it writes must load back, in a fresh program, as the very cells it imported: every
// text that a worksheet file would not bring back is refused, never written.
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/sheet.h"
#include "exchange/csv_import.h"
#include "files/sheet_writer.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  app = AppState{};
  reset_sheet();
  CsvImport result = import_csv(csv::text_source({reinterpret_cast<const char *>(data), size}));
  if (result.refusal || result.read_error != 0) return 0;
  std::vector<std::string> imported;
  for (int row = 1; row <= ROW_COUNT; ++row)
    for (int col = 1; col <= COLUMN_COUNT; ++col) imported.emplace_back(cell_text(col, row));
  std::string file;
  for (const std::string &line : lines_of(worksheet_writer(IMPORTED_WORKSHEET_FORMAT)))
    file += line + "\r\n";
  std::vector<std::string> loaded = loaded_texts(file);
  if (loaded.empty()) fuzz_fail("the imported worksheet never showed");
  for (size_t i = 0; i < imported.size(); ++i)
    if (loaded[i] != imported[i])
      fuzz_fail("cell " + std::to_string(i) + " \"" + imported[i] + "\" loads back as \"" +
                loaded[i] + "\"");
  return 0;
}
