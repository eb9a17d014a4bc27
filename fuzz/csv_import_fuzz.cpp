// Fuzz target: the CSV import. Any bytes are a CSV; when the import takes them, the worksheet file
// it writes must load back, in a fresh program, as the very cells it imported: every
// text that a worksheet file would not bring back is refused, never written.
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/sheet.h"
#include "exchange/csv_import.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  app = AppState{};
  reset_sheet();
  CsvImport result = import_csv(csv::text_source({reinterpret_cast<const char *>(data), size}));
  if (result.refusal || result.read_error != 0) return 0;
  if (std::string failure = imported_sheet_failure(); !failure.empty()) fuzz_fail(failure);
  return 0;
}
