// The terminal model: the control sequences the renderer sends (ECMA-48 cursor moves, erases,
// repeats, scroll regions, reverse video) and characters placed at their widths.
#include "tests/support/terminal_model.h"
#include "core/to_index.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cwchar>
#include <locale.h>

namespace {

// Interprets the bytes sent to a terminal and keeps the resulting screen as a grid of cells. feed
// advances through the bytes with step, which handles single control characters, passes bracket
// sequences to control and gives printable characters to put. The cursor is held 0-based, the
// scroll region 1-based and inclusive. A two-column character fills its cell and leaves an empty
// text in the one to its right, and put, look and text depend on that mark. No partial input is
// kept between calls, so a sequence or character must arrive whole in one feed.
struct Range {
  char32_t first, last;
};
// EastAsianWidth.txt of Unicode 14, the ranges marked A in the Basic Multilingual Plane.
constexpr Range AMBIGUOUS[] = {
    {0x00A1, 0x00A1}, {0x00A4, 0x00A4}, {0x00A7, 0x00A8}, {0x00AA, 0x00AA}, {0x00AD, 0x00AE},
    {0x00B0, 0x00B4}, {0x00B6, 0x00BA}, {0x00BC, 0x00BF}, {0x00C6, 0x00C6}, {0x00D0, 0x00D0},
    {0x00D7, 0x00D8}, {0x00DE, 0x00E1}, {0x00E6, 0x00E6}, {0x00E8, 0x00EA}, {0x00EC, 0x00ED},
    {0x00F0, 0x00F0}, {0x00F2, 0x00F3}, {0x00F7, 0x00FA}, {0x00FC, 0x00FC}, {0x00FE, 0x00FE},
    {0x0101, 0x0101}, {0x0111, 0x0111}, {0x0113, 0x0113}, {0x011B, 0x011B}, {0x0126, 0x0127},
    {0x012B, 0x012B}, {0x0131, 0x0133}, {0x0138, 0x0138}, {0x013F, 0x0142}, {0x0144, 0x0144},
    {0x0148, 0x014B}, {0x014D, 0x014D}, {0x0152, 0x0153}, {0x0166, 0x0167}, {0x016B, 0x016B},
    {0x01CE, 0x01CE}, {0x01D0, 0x01D0}, {0x01D2, 0x01D2}, {0x01D4, 0x01D4}, {0x01D6, 0x01D6},
    {0x01D8, 0x01D8}, {0x01DA, 0x01DA}, {0x01DC, 0x01DC}, {0x0251, 0x0251}, {0x0261, 0x0261},
    {0x02C4, 0x02C4}, {0x02C7, 0x02C7}, {0x02C9, 0x02CB}, {0x02CD, 0x02CD}, {0x02D0, 0x02D0},
    {0x02D8, 0x02DB}, {0x02DD, 0x02DD}, {0x02DF, 0x02DF}, {0x0300, 0x036F}, {0x0391, 0x03A1},
    {0x03A3, 0x03A9}, {0x03B1, 0x03C1}, {0x03C3, 0x03C9}, {0x0401, 0x0401}, {0x0410, 0x044F},
    {0x0451, 0x0451}, {0x2010, 0x2010}, {0x2013, 0x2016}, {0x2018, 0x2019}, {0x201C, 0x201D},
    {0x2020, 0x2022}, {0x2024, 0x2027}, {0x2030, 0x2030}, {0x2032, 0x2033}, {0x2035, 0x2035},
    {0x203B, 0x203B}, {0x203E, 0x203E}, {0x2074, 0x2074}, {0x207F, 0x207F}, {0x2081, 0x2084},
    {0x20AC, 0x20AC}, {0x2103, 0x2103}, {0x2105, 0x2105}, {0x2109, 0x2109}, {0x2113, 0x2113},
    {0x2116, 0x2116}, {0x2121, 0x2122}, {0x2126, 0x2126}, {0x212B, 0x212B}, {0x2153, 0x2154},
    {0x215B, 0x215E}, {0x2160, 0x216B}, {0x2170, 0x2179}, {0x2189, 0x2189}, {0x2190, 0x2199},
    {0x21B8, 0x21B9}, {0x21D2, 0x21D2}, {0x21D4, 0x21D4}, {0x21E7, 0x21E7}, {0x2200, 0x2200},
    {0x2202, 0x2203}, {0x2207, 0x2208}, {0x220B, 0x220B}, {0x220F, 0x220F}, {0x2211, 0x2211},
    {0x2215, 0x2215}, {0x221A, 0x221A}, {0x221D, 0x2220}, {0x2223, 0x2223}, {0x2225, 0x2225},
    {0x2227, 0x222C}, {0x222E, 0x222E}, {0x2234, 0x2237}, {0x223C, 0x223D}, {0x2248, 0x2248},
    {0x224C, 0x224C}, {0x2252, 0x2252}, {0x2260, 0x2261}, {0x2264, 0x2267}, {0x226A, 0x226B},
    {0x226E, 0x226F}, {0x2282, 0x2283}, {0x2286, 0x2287}, {0x2295, 0x2295}, {0x2299, 0x2299},
    {0x22A5, 0x22A5}, {0x22BF, 0x22BF}, {0x2312, 0x2312}, {0x2460, 0x24E9}, {0x24EB, 0x254B},
    {0x2550, 0x2573}, {0x2580, 0x258F}, {0x2592, 0x2595}, {0x25A0, 0x25A1}, {0x25A3, 0x25A9},
    {0x25B2, 0x25B3}, {0x25B6, 0x25B7}, {0x25BC, 0x25BD}, {0x25C0, 0x25C1}, {0x25C6, 0x25C8},
    {0x25CB, 0x25CB}, {0x25CE, 0x25D1}, {0x25E2, 0x25E5}, {0x25EF, 0x25EF}, {0x2605, 0x2606},
    {0x2609, 0x2609}, {0x260E, 0x260F}, {0x261C, 0x261C}, {0x261E, 0x261E}, {0x2640, 0x2640},
    {0x2642, 0x2642}, {0x2660, 0x2661}, {0x2663, 0x2665}, {0x2667, 0x266A}, {0x266C, 0x266D},
    {0x266F, 0x266F}, {0x269E, 0x269F}, {0x26BF, 0x26BF}, {0x26C6, 0x26CD}, {0x26CF, 0x26D3},
    {0x26D5, 0x26E1}, {0x26E3, 0x26E3}, {0x26E8, 0x26E9}, {0x26EB, 0x26F1}, {0x26F4, 0x26F4},
    {0x26F6, 0x26F9}, {0x26FB, 0x26FC}, {0x26FE, 0x26FF}, {0x273D, 0x273D}, {0x2776, 0x277F},
    {0x2B56, 0x2B59}, {0x3248, 0x324F}, {0xE000, 0xF8FF}, {0xFE00, 0xFE0F}, {0xFFFD, 0xFFFD},
};

// Judged by the lead byte alone: 0xE3 gives 3. The caller must stand at the start of a character.
size_t utf8_length(unsigned char b) { return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }

char32_t decode(const std::string &text) {
  auto b = static_cast<unsigned char>(text[0]);
  size_t n = utf8_length(b);
  // The mask drops the length bits of the lead byte. For E3 81 82, n is 3 and the mask 0x0F,
  // leaving 3; the next bytes make it 0xC1 and then 0x3042.
  char32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
  for (size_t i = 1; i < n && i < text.size(); ++i) c = (c << 6) | (text[i] & 0x3F);
  return c;
}

} // namespace

TerminalCodes xterm_codes() {
  TerminalCodes codes;
  codes.repeat = codes.column_address = codes.line_address = true;
  codes.clear_to_end = codes.scroll_region = codes.stays_at_margin = true;
  codes.hide_cursor = "\033[?25l";
  codes.show_cursor = "\033[?25h";
  return codes;
}

bool is_east_asian_ambiguous(char32_t c) {
  return std::any_of(std::begin(AMBIGUOUS), std::end(AMBIGUOUS),
                     [c](const Range &r) { return c >= r.first && c <= r.last; });
}

TerminalModel::TerminalModel(int lines, int columns, bool wide_ambiguous)
    : columns_(columns), wide_ambiguous_(wide_ambiguous),
      cells_(to_index(lines), std::vector<Cell>(to_index(columns))), bottom_(lines) {}

// The C library's widths of a UTF-8 locale, whatever locale the test runs in.
int TerminalModel::width(char32_t c) const {
  // The table goes before the C library, so in wide mode even a character that wcwidth gives no
  // width, such as U+0300, takes two columns.
  if (wide_ambiguous_ && is_east_asian_ambiguous(c)) return 2;
  // Made once and kept for later calls. uselocale switches the calling thread only, and the former
  // locale is put back below.
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  locale_t before = uselocale(utf8);
  int w = wcwidth(static_cast<wchar_t>(c));
  uselocale(before);
  // wcwidth gives 0 for combining and -1 for unprintable characters; counting them as 1 keeps the
  // cursor moving on.
  return std::max(w, 1);
}

void TerminalModel::feed(const std::string &bytes) {
  for (size_t i = 0; i < bytes.size();) i = step(bytes, i);
}

std::vector<std::vector<std::string>> TerminalModel::look_of(const TerminalFrame &frame) const {
  std::vector<std::vector<std::string>> out;
  for (const auto &line : frame) {
    out.emplace_back();
    for (const auto &c : line) {
      // A frame cell of no columns is the right part of a wide glyph; the inner loop below
      // supplies that column itself.
      if (c.columns == 0) continue;
      std::string attribute = c.reverse ? "R" : "N";
      std::string_view text = c.text;
      // A glyph may hold several characters, and each is placed at its own width here. A reversed
      // two-column character becomes "R" with the character, then "R" alone.
      for (size_t i = 0; i < text.size();) {
        std::string ch(text.substr(i, utf8_length(static_cast<unsigned char>(text[i]))));
        out.back().push_back(attribute + ch);
        for (int k = 1; k < width(decode(ch)); ++k) out.back().push_back(attribute);
        i += ch.size();
      }
    }
  }
  return out;
}

std::vector<std::vector<std::string>> TerminalModel::look() const {
  std::vector<std::vector<std::string>> out;
  for (const auto &line : cells_) {
    out.emplace_back();
    // The right half of a wide character has empty text, so it comes out as the attribute alone,
    // as in look_of.
    for (const auto &c : line) out.back().push_back((c.reverse ? "R" : "N") + c.text);
  }
  return out;
}

std::string TerminalModel::text(int line) const {
  std::string out;
  for (const auto &c : cells_[to_index(line - 1)]) out += c.text;
  return out;
}

size_t TerminalModel::step(const std::string &b, size_t i) {
  auto c = static_cast<unsigned char>(b[i]);
  // These two escapes must be tested before the general one below, which would skip them. Looking
  // at i + 1 is valid even on the last byte, where a string yields its null terminator.
  if (c == '\033' && b[i + 1] == 'M') return reverse_index(), i + 2;
  if (c == '\033' && b[i + 1] == '[') return control(b, i + 2);
  if (c == '\r') return column_ = 0, pending_ = false, i + 1;
  // The column stays as it is; only a carriage return goes back to the first one.
  if (c == '\n') return line_feed(), i + 1;
  if (c == '\b') return column_ = std::max(column_ - 1, 0), pending_ = false, i + 1;
  // ESC ( is followed by a byte naming the character set, so three bytes are skipped instead of
  // two.
  if (c == '\033') return i + (b[i + 1] == '(' ? 3 : 2); // keypad and character-set modes
  if (c < 0x20) return i + 1;
  size_t n = utf8_length(c);
  put(b.substr(i, n));
  return i + n;
}

size_t TerminalModel::control(const std::string &b, size_t i) {
  // Skipped up to and including the final letter, without effect and without counting as unknown.
  if (b[i] == '?' || b[i] == '>' || b[i] == '<' || b[i] == '=') { // private modes, key modes
    while (!isalpha(static_cast<unsigned char>(b[i]))) ++i;
    return i + 1;
  }
  std::vector<int> p{0};
  for (; b[i] == ';' || isdigit(static_cast<unsigned char>(b[i])); ++i)
    b[i] == ';' ? p.push_back(0) : void(p.back() = p.back() * 10 + (b[i] - '0'));
  // A missing or zero count means 1. Where 0 has its own meaning, as in 'm', p[0] is used
  // directly.
  int n = std::max(p[0], 1);
  switch (b[i]) {
  case 'H': line_ = n - 1, column_ = p.size() > 1 ? std::max(p[1], 1) - 1 : 0; break;
  case 'G': column_ = n - 1; break;
  case 'd': line_ = n - 1; break;
  case 'C': column_ = std::min(column_ + n, columns_ - 1); break;
  case 'b':
    // Goes through put, so repeated characters wrap and scroll like typed ones.
    for (int k = 0; k < n; ++k) put(last_);
    break;
  case 'K':
    // Erased cells get the normal attribute, even while reverse video is on.
    for (int x = column_; x < columns_; ++x) at(line_, x) = Cell{};
    break;
  case 'J':
    // Clears the whole grid whatever the parameter, and leaves the cursor where it is.
    for (auto &l : cells_) l.assign(to_index(columns_), Cell{});
    break;
  case 'm': reverse_ = p[0] == 7; break;
  case 'r':
    // Without a second parameter the region reaches the last line. Setting it also moves the
    // cursor to the top left.
    top_ = n, bottom_ = p.size() > 1 ? p[1] : static_cast<int>(cells_.size()), line_ = column_ = 0;
    break;
  default: ++unknown_controls_;
  }
  // Cursor moves and the other sequences cancel a waiting wrap. A repeat is left out because put
  // has just set the right state.
  if (b[i] != 'b') pending_ = false;
  return i + 1;
}

TerminalModel::Cell &TerminalModel::at(int line, int column) {
  return cells_[to_index(line)][to_index(column)];
}

void TerminalModel::put(const std::string &text) {
  last_ = text;
  int w = width(decode(text));
  // A two-column character that finds only the last column free wraps as a whole: with 80 columns
  // and column_ at 79, 79 + 2 exceeds 80.
  if (pending_ || column_ + w > columns_) column_ = 0, line_feed();
  pending_ = false;
  // Writing over one half of a wide character must blank the other. Here the right half is hit, so
  // the left one becomes a blank; below, the cell after the new text has lost its left half. Both
  // checks need the old cells, so they come before the write.
  if (column_ > 0 && at(line_, column_).text.empty()) at(line_, column_ - 1).text = " ";
  int end = column_ + w;
  if (end < columns_ && at(line_, end).text.empty()) at(line_, end).text = " ";
  at(line_, column_) = {text, reverse_};
  if (w == 2) at(line_, column_ + 1) = {"", reverse_};
  column_ = end;
  // The cursor stays in the last column and the wrap waits for the next character, so filling the
  // bottom line does not scroll yet.
  if (column_ == columns_) column_ = columns_ - 1, pending_ = true;
}

void TerminalModel::line_feed() {
  // Away from the region's bottom the cursor just moves down, stopping at the last line of the
  // screen.
  if (line_ + 1 != bottom_) return void(line_ = std::min(line_ + 1, int(cells_.size()) - 1));
  cells_.erase(cells_.begin() + (top_ - 1));
  cells_.insert(cells_.begin() + (bottom_ - 1), std::vector<Cell>(to_index(columns_)));
}

void TerminalModel::reverse_index() {
  if (line_ + 1 != top_) return void(line_ = std::max(line_ - 1, 0));
  // The mirror of line_feed: the region's bottom line drops out and a blank one enters at its top.
  cells_.erase(cells_.begin() + (bottom_ - 1));
  cells_.insert(cells_.begin() + (top_ - 1), std::vector<Cell>(to_index(columns_)));
}
