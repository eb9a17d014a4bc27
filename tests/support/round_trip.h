// The round trip of a worksheet file: loaded by the program, saved in a data output format and
// loaded again by a fresh program, it must give the same cells and widths. The fuzz target of the
// loader and the soak test check it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the second load differs from the first, as a text for a failure message; empty when the
// round trip holds. Format 2 writes no quotes, so a text that begins or ends with one loses it:
// such cells are not compared in that format.
std::string round_trip_failure(std::string_view file_bytes, int data_output_format);

// The cell texts, row by row from A1 to G150, of a worksheet file as the program loads it at
// start-up (every clean-up prompt answered by 実行); empty when the worksheet never showed.
std::vector<std::string> loaded_texts(std::string_view file_bytes);

// Where the worksheet file that an import writes of the sheet loads back otherwise than the sheet
// holds it, as a text for a failure message; empty when every cell comes back.
std::string imported_sheet_failure();
