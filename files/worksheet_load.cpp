// Loading a worksheet: up to 150 data lines and a width line (anywhere, and as line 151), fields
// cut at commas, one pair of quotes removed, texts cut to 40 bytes without what a save would
// not bring back at their end; then the widths brought into range, the clean-up recalculation,
// and the grid drawn from A1. UTF-8 text with a byte order mark is refused, nothing loaded.
#include "calc/number.h"
#include "calc/recalc.h"
#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/sheet.h"
#include "core/sjis.h"
#include "dos/dos.h"
#include "files/byte_order_mark.h"
#include "files/worksheet.h"
#include "grid/grid.h"

namespace {

constexpr int LINE_LIMIT = ROW_COUNT + 1;
constexpr size_t FIELD_LIMIT = 80;

bool is_delimiter(std::string_view text, size_t pos) {
  return sjis::is_word_delimiter(sjis::char_code(text, pos));
}

// The next word of text from pos, skipping the delimiters before it.
std::string_view next_word(std::string_view text, size_t &pos) {
  while (pos < text.size() && is_delimiter(text, pos)) pos += sjis::char_length(text, pos);
  size_t start = pos;
  while (pos < text.size() && !is_delimiter(text, pos)) pos += sjis::char_length(text, pos);
  return text.substr(start, pos - start);
}

void read_widths(std::string_view line) {
  size_t pos = sjis::char_offset(line, 3);
  for (int col = 1; col <= COLUMN_COUNT; ++col) {
    ParsedNumber number = parse_number(next_word(line, pos));
    set_column_width(col, number.valid ? number.value : 0);
  }
}

// The closing quote is the field's last character: a 22h that is the second byte of a
// double-byte character stays where it is.
bool ends_in_quote(std::string_view field) {
  return !field.empty() && field.substr(sjis::last_char_offset(field)) == "\"";
}

bool ends_in_lone_lead_byte(std::string_view text) {
  std::string_view last = text.substr(sjis::last_char_offset(text));
  return last.size() == 1 && sjis::is_lead_byte(static_cast<unsigned char>(last[0]));
}

// What a save and load would not bring back goes from the end of a text: CR, NUL and 1Ah, which
// a line end loses, and a lone lead byte, which would take the comma after it as its second
// byte and merge the next cell into this one.
std::string_view without_loose_end(std::string_view text) {
  for (;;) {
    if (!text.empty() && is_line_end_byte(text.back()))
      text.remove_suffix(1);
    else if (ends_in_lone_lead_byte(text))
      text.remove_suffix(1);
    else
      return text;
  }
}

// One pair of quotes off, then the first 40 bytes of whole characters, without a loose end.
std::string_view decode_field(std::string_view field) {
  if (field.size() > FIELD_LIMIT) return {};
  if (!field.empty() && field.front() == '"') field.remove_prefix(1);
  if (ends_in_quote(field)) field.remove_suffix(1);
  return without_loose_end(field.substr(0, sjis::fitting_length(field, CELL_TEXT_CAPACITY)));
}

void read_row(int row, std::string_view line) {
  size_t start = 0, pos = 0;
  for (int col = 1; col <= COLUMN_COUNT && start <= line.size(); ++col) {
    while (pos < line.size() && line[pos] != ',') pos += sjis::char_length(line, pos);
    set_cell_text(col, row, decode_field(line.substr(start, pos - start)));
    start = ++pos;
  }
}

void read_lines() {
  LineBuffer line;
  for (int k = 1; k <= LINE_LIMIT && read_line(worksheet_input_block, line); ++k) {
    if (sjis::find_bytes(line, "※列幅"_sj) != std::string_view::npos)
      read_widths(line);
    else if (k <= ROW_COUNT)
      read_row(k, line);
  }
}

} // namespace

bool load_worksheet(const CleanUpQuestion &ask) {
  show_busy();
  std::string name = app.input_buffer.str();
  if (!open_for_reading(worksheet_input_block, name, FILE_BUFFER_SIZE)) {
    show_last_error();
    return false;
  }
  if (begins_with_byte_order_mark(worksheet_input_block.host_path)) {
    close_file(worksheet_input_block);
    show_error(byte_order_mark_refusal(name));
    return false;
  }
  clear_sheet();
  app.current_file_name.set(name);
  read_lines();
  close_file(worksheet_input_block);
  bring_widths_into_range();
  recalculate_all_cleaning_up(ask);
  home_cell_cursor();
  draw_sheet();
  return true;
}
