// Comma-separated values as other tools write and read them (RFC 4180), in UTF-8: a field is
// quoted when it holds a comma, a quote or a line break, a quote inside it doubled. Reading takes
// CR LF or LF line ends and skips a byte order mark; it knows nothing of cells: a field may hold
// any bytes, and a quoted field a line break, which the importer refuses by its position.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace csv {

// The UTF-8 byte order mark that other tools put before a UTF-8 text.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// One field as written.
std::string field(std::string_view text);
// The fields joined by commas, without a line end.
std::string record(const std::vector<std::string> &fields);

struct Position {
  int record = 0; // 1-based
  int field = 0;  // 1-based
};

enum class Fault {
  None,
  UnclosedQuote,      // a quoted field runs to the end of the text
  TextAfterQuote,     // a closing quote is followed by more than a comma or a line end
  LoneCarriageReturn, // a CR that ends no line, outside quotes
};

struct Parsed {
  std::vector<std::vector<std::string>> records;
  Fault fault = Fault::None;
  Position where; // the field of the fault (where an unclosed quote opened)
};

// The records of a whole text. A last line without its line end is a record; an empty line is a
// record of one empty field; nothing after the last line end makes no record.
Parsed parse(std::string_view text);

} // namespace csv
