// Writing RFC 4180 fields and records, and reading them from a stream of bytes.
#include "exchange/csv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace csv {

std::string field(std::string_view text) {
  // An apostrophe matters only as the first character: it's stays bare, while 'a becomes "'a". An
  // empty text is plain and gives an empty field.
  bool plain = text.find_first_of(",\"\r\n") == std::string_view::npos && !text.starts_with('\'');
  if (plain) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted += '"';
}

std::string record(const std::vector<std::string> &fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += field(fields[i]);
  }
  return line;
}

ByteSource descriptor_source(int fd) {
  return [fd](char *buffer, size_t size) -> long {
    for (;;) {
      ssize_t n = ::read(fd, buffer, size);
      // A read interrupted by a signal before it gave any bytes is tried again, so EINTR never
      // reaches the reader as an error.
      if (n >= 0 || errno != EINTR) return n;
    }
  };
}

ByteSource text_source(std::string_view text) {
  return [text, taken = size_t{0}](char *buffer, size_t size) mutable -> long {
    size_t n = std::min(size, text.size() - taken);
    std::memcpy(buffer, text.data() + taken, n);
    taken += n;
    return static_cast<long>(n);
  };
}

namespace {
constexpr size_t CHUNK = 64 * 1024;
}

// The buffer keeps this size, so fill can only satisfy requests up to CHUNK; the callers here ask
// for one byte, two, or a byte order mark.
Reader::Reader(ByteSource source, size_t field_limit)
    : source_(std::move(source)), field_limit_(field_limit), buffer_(CHUNK) {}

// At least wanted unread bytes in the buffer, unless the source has ended (or failed) first.
bool Reader::fill(size_t wanted) {
  // A source may give fewer bytes than asked, as a pipe does, hence the loop. The unread bytes
  // move to the front first, which makes room behind them but changes pos_.
  while (end_ - pos_ < wanted && !source_ended_) {
    std::copy(buffer_.begin() + static_cast<long>(pos_), buffer_.begin() + static_cast<long>(end_),
              buffer_.begin());
    end_ -= pos_;
    pos_ = 0;
    long n = source_(buffer_.data() + end_, buffer_.size() - end_);
    // An error also ends the source, but bytes already buffered are still parsed; the error
    // surfaces once they run out.
    if (n < 0) read_error_ = errno;
    if (n <= 0)
      source_ended_ = true;
    else
      end_ += static_cast<size_t>(n);
  }
  return end_ - pos_ >= wanted;
}

// The cast keeps byte 0xFF at 255; as a signed char it would equal END.
int Reader::peek() { return fill(1) ? static_cast<unsigned char>(buffer_[pos_]) : END; }

int Reader::peek_second() { return fill(2) ? static_cast<unsigned char>(buffer_[pos_ + 1]) : END; }

bool Reader::fail(Fault fault, Position where) {
  fault_ = fault;
  fault_position_ = where;
  return false;
}

// The input has ended where a field needed more: a read error says so, else the fault given.
bool Reader::fail_at_end(Fault otherwise, Position where) {
  return fail(read_error_ != 0 ? Fault::ReadError : otherwise, where);
}

bool Reader::append(Field &field, char c) {
  // The limit counts bytes after doubled quotes are reduced; a field of exactly field_limit_ bytes
  // passes.
  if (field.text.size() >= field_limit_) return fail(Fault::TooLong, field.where);
  field.text += c;
  return true;
}

bool Reader::read_plain(Field &field) {
  // Stops in front of the comma or line end and leaves it for finish_field. A quote inside a plain
  // field is an ordinary character.
  for (int c; (c = peek()) != END && c != ',' && c != '\n'; advance()) {
    if (c == '\r' && peek_second() != '\n') return fail(Fault::LoneCarriageReturn, field.where);
    if (c == '\r') return true;
    if (!append(field, static_cast<char>(c))) return false;
  }
  return true;
}

bool Reader::read_quoted(Field &field) {
  advance(); // the opening quote
  for (;;) {
    int c = peek();
    if (c == END) return fail_at_end(Fault::UnclosedQuote, field.where);
    advance();
    // For "a""b" the second quote is followed by another, so one is skipped and one kept, giving
    // a"b; the last quote has none after it and closes the field.
    if (c == '"' && peek() != '"') return true;
    if (c == '"') advance(); // a doubled quote stands for one
    if (!append(field, static_cast<char>(c))) return false;
  }
}

void Reader::end_record(Field &field) {
  field.ends_record = true;
  next_ = {next_.record + 1, 1};
  at_record_start_ = true;
}

// What follows the field: a comma, a line end or the end of the input.
bool Reader::finish_field(Field &field) {
  int c = peek();
  if (c == ',') {
    advance();
    ++next_.field;
    // After "a," at the end of the input this makes next return one more, empty field instead of
    // stopping.
    at_record_start_ = false;
  } else if (c == '\n' || (c == '\r' && peek_second() == '\n')) {
    pos_ += c == '\n' ? 1 : 2;
    end_record(field);
  } else if (c == END) {
    if (read_error_ != 0) return fail(Fault::ReadError, field.where);
    end_record(field);
  } else {
    return fail(Fault::TextAfterQuote, field.where);
  }
  return true;
}

bool Reader::next(Field &field) {
  // A fault is final: later calls return false and the first fault and its position stay.
  if (fault_ != Fault::None) return false;
  if (!started_) {
    started_ = true;
    had_byte_order_mark_ =
        fill(BYTE_ORDER_MARK.size()) &&
        std::string_view(&buffer_[pos_], BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK;
    if (had_byte_order_mark_) pos_ += BYTE_ORDER_MARK.size();
  }
  if (at_record_start_ && peek() == END)
    return read_error_ != 0 ? fail(Fault::ReadError, next_) : false;
  field.text.clear();
  field.where = next_;
  field.quoted = peek() == '"';
  field.ends_record = false;
  if (!(field.quoted ? read_quoted(field) : read_plain(field))) return false;
  return finish_field(field);
}

Parsed parse(std::string_view text) {
  Parsed parsed;
  Reader reader(text_source(text), SIZE_MAX);
  for (Field field; reader.next(field);) {
    // Field 1 opens each record, so back() always has a record to add to. On a fault, the fields
    // read before it stay in records.
    if (field.where.field == 1) parsed.records.emplace_back();
    parsed.records.back().push_back(std::move(field.text));
  }
  parsed.fault = reader.fault();
  parsed.where = reader.fault_position();
  return parsed;
}

} // namespace csv
