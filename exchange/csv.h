// Comma-separated values as other tools write and read them (RFC 4180): a field is quoted when it
// holds a comma, a quote or a line break, a quote inside it doubled, and when it begins with an
// apostrophe, which a reader that guesses the quote character (Gnumeric) would take for one.
// Reading takes CR LF or LF line ends and skips a UTF-8 byte order mark; it goes field by field
// through a stream of bytes in one pass, keeping no more than one field of a bounded length, and
// knows nothing of cells or encodings: a field may hold any bytes, and a quoted field a line
// break, which the importer refuses by its position.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/byte_order_mark.h"

namespace csv {

// The UTF-8 byte order mark that other tools put before a UTF-8 text.
constexpr std::string_view BYTE_ORDER_MARK = UTF8_BYTE_ORDER_MARK;

// One field as written.
std::string field(std::string_view text);
// The fields joined by commas, without a line end.
std::string record(const std::vector<std::string> &fields);

// Where the bytes come from: up to size of them into buffer; the number given, 0 at the end of
// the input, -1 on a read error (errno says which).
using ByteSource = std::function<long(char *buffer, size_t size)>;
// The bytes of an open file descriptor (a file, a pipe, standard input), read to its end.
ByteSource descriptor_source(int fd);
// The bytes of a text that outlives the source.
ByteSource text_source(std::string_view text);

struct Position {
  int record = 0; // 1-based
  int field = 0;  // 1-based
};

enum class Fault {
  None,
  UnclosedQuote,      // a quoted field runs to the end of the input
  TextAfterQuote,     // a closing quote is followed by more than a comma or a line end
  LoneCarriageReturn, // a CR that ends no line, outside quotes
  TooLong,            // a field longer than the reader's limit
  ReadError,          // the source failed (errno as it left it)
};

struct Field {
  std::string text;
  Position where;
  bool quoted = false;
  bool ends_record = false;
};

// The fields of a stream in reading order. A last line without its line end is a record; an
// empty line is a record of one empty field; nothing after the last line end makes no record.
class Reader {
public:
  Reader(ByteSource source, size_t field_limit);
  // The next field into field; false at the end of the input or at a fault.
  bool next(Field &field);
  Fault fault() const { return fault_; }
  // The field of the fault (for an unclosed quote, the field it opened).
  Position fault_position() const { return fault_position_; }
  bool had_byte_order_mark() const { return had_byte_order_mark_; }
  int read_error() const { return read_error_; } // errno of a ReadError

private:
  static constexpr int END = -1;
  int peek();
  int peek_second();
  void advance() { ++pos_; }
  bool fill(size_t wanted);
  bool fail(Fault fault, Position where);
  bool fail_at_end(Fault otherwise, Position where);
  bool append(Field &field, char c);
  bool read_quoted(Field &field);
  bool read_plain(Field &field);
  bool finish_field(Field &field);
  void end_record(Field &field);

  ByteSource source_;
  size_t field_limit_;
  std::vector<char> buffer_;
  size_t pos_ = 0, end_ = 0;
  bool source_ended_ = false, started_ = false, at_record_start_ = true;
  bool had_byte_order_mark_ = false;
  int read_error_ = 0;
  Position next_{1, 1};
  Fault fault_ = Fault::None;
  Position fault_position_;
};

struct Parsed {
  std::vector<std::vector<std::string>> records;
  Fault fault = Fault::None;
  Position where; // the field of the fault (where an unclosed quote opened)
};

// The records of a whole text, read without a limit.
Parsed parse(std::string_view text);

} // namespace csv
