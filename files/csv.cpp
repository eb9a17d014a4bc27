// Writing and reading RFC 4180 fields and records.
#include "files/csv.h"

namespace csv {

// Writes fields, quoted only where a comma, quote or line break requires it, and joins them into
// records. Parsing runs through one Reader, whose position only moves forward as read_record hands
// each field to the quoted or plain reader. The first fault ends the run, and the records read so
// far are returned with it.
std::string field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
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

namespace {

// A reader over the text that keeps the position of the field it is in.
class Reader {
public:
  explicit Reader(std::string_view text) : text_(text) {
    if (text_.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) pos_ = BYTE_ORDER_MARK.size();
  }

  Parsed run() {
    while (pos_ < text_.size() && parsed_.fault == Fault::None) read_record();
    return std::move(parsed_);
  }

private:
  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }
  bool at_line_end() const { return at_end() || peek() == '\n' || text_.substr(pos_, 2) == "\r\n"; }
  // Valid only when at_line_end holds: nothing is skipped at the end of the text, one byte for LF,
  // two for CR LF.
  void skip_line_end() { pos_ += at_end() ? 0 : peek() == '\n' ? 1 : 2; }

  void fail(Fault fault) {
    parsed_.fault = fault;
    // read_record has already added the current record, so the size is its 1-based number.
    parsed_.where = {static_cast<int>(parsed_.records.size()), field_number_};
  }

  void read_record() {
    parsed_.records.emplace_back();
    field_number_ = 0;
    // After a comma the loop runs again even at the end of the text, so "a," gives two fields, the
    // second empty.
    for (;;) {
      ++field_number_;
      std::string value;
      if (!(peek_is('"') ? read_quoted(value) : read_plain(value))) return;
      parsed_.records.back().push_back(std::move(value));
      if (at_line_end()) return skip_line_end();
      ++pos_; // the comma
    }
  }

  bool peek_is(char c) const { return !at_end() && peek() == c; }

  bool read_plain(std::string &value) {
    while (!at_line_end() && peek() != ',') {
      if (peek() == '\r') {
        fail(Fault::LoneCarriageReturn);
        return false;
      }
      value += text_[pos_++];
    }
    return true;
  }

  bool read_quoted(std::string &value) {
    ++pos_;
    for (;;) {
      if (at_end()) {
        fail(Fault::UnclosedQuote);
        return false;
      }
      char c = text_[pos_++];
      if (c != '"') {
        value += c;
      } else if (peek_is('"')) {
        // The second quote of a pair is consumed here, so that it cannot close the field.
        value += '"';
        ++pos_;
      } else if (at_line_end() || peek() == ',') {
        return true;
      } else {
        fail(Fault::TextAfterQuote);
        return false;
      }
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  int field_number_ = 0;
  Parsed parsed_;
};

} // namespace

Parsed parse(std::string_view text) { return Reader(text).run(); }

} // namespace csv
