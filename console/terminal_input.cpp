// The terminal's key map.
#include "console/terminal_input.h"

#include <algorithm>
#include <optional>

#include "core/cp932.h"

namespace terminal_input {
namespace {

struct NamedKeyEntry {
  NamedKey key;
  RawKey raw;
};

// Key numbers and codes as the scripted keyboard gives them, so that a script means the same keys.
constexpr NamedKeyEntry NAMED_KEYS[] = {
    {NamedKey::Enter, {0, 0, 13}},
    {NamedKey::F1, {key_number::F1, 0, 0}},
    {NamedKey::F10, {key_number::F10, 0, 3}},
    {NamedKey::Backspace, {key_number::BACKSPACE, 0, 8}},
    {NamedKey::Tab, {key_number::TAB, 0, 9}},
    {NamedKey::Insert, {key_number::INSERT, 0, 0}},
    {NamedKey::Delete, {key_number::DELETE, 0, 0x7F}},
    {NamedKey::PageUp, {key_number::PAGE_UP, 0, 0}},
    {NamedKey::PageDown, {key_number::PAGE_DOWN, 0, 0}},
    {NamedKey::End, {key_number::END, 0, 0}},
    {NamedKey::Right, {0, 0, 0x1C}},
    {NamedKey::Left, {0, 0, 0x1D}},
    {NamedKey::Up, {0, 0, 0x1E}},
    {NamedKey::Down, {0, 0, 0x1F}},
};

// The named keys' CSI forms. Those of the keys the program has no use for (Home, F2 to F4, F5 and
// up, the keypad's centre) are left out: their reports give no key.
constexpr CsiForm CSI_FORMS[] = {
    {'A', 1, NamedKey::Up},     {'B', 1, NamedKey::Down},     {'C', 1, NamedKey::Right},
    {'D', 1, NamedKey::Left},   {'F', 1, NamedKey::End},      {'P', 1, NamedKey::F1},
    {'~', 2, NamedKey::Insert}, {'~', 3, NamedKey::Delete},   {'~', 4, NamedKey::End},
    {'~', 5, NamedKey::PageUp}, {'~', 6, NamedKey::PageDown}, {'~', 8, NamedKey::End},
    {'~', 11, NamedKey::F1},    {'~', 21, NamedKey::F10},
};

constexpr char32_t CTRL_C = 3, BS = 8, TAB = 9, LF = 10, CR = 13, ESC = 27, DEL = 0x7F;

bool is_ascii_letter(char32_t ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// Control characters with a key of their own; 0 when the character is not one of them.
const NamedKeyEntry *control_key(char32_t ch) {
  NamedKey key;
  switch (ch) {
  case CR:
  case LF: key = NamedKey::Enter; break;
  case TAB: key = NamedKey::Tab; break;
  case BS:
  case DEL: key = NamedKey::Backspace; break;
  default: return nullptr;
  }
  for (const auto &e : NAMED_KEYS)
    if (e.key == key) return &e;
  return nullptr;
}

void push(std::vector<RawKey> &out, RawKey raw, uint8_t modifiers) {
  raw.modifiers = modifiers;
  out.push_back(raw);
}

// The modifier parameter as the bits it counts: 1 Shift, 2 Alt, 4 Ctrl (none when not given).
int parameter_bits(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

} // namespace

RawKey named_key(NamedKey key, uint8_t modifiers) {
  for (const auto &e : NAMED_KEYS)
    if (e.key == key) return {e.raw.number, modifiers, e.raw.code};
  return {};
}

void character_keys(char32_t ch, bool alt, std::vector<RawKey> &out) {
  uint8_t modifiers = alt ? FUNCTION_BIT : 0;
  if (const NamedKeyEntry *e = control_key(ch)) return push(out, e->raw, modifiers);
  if (ch == CTRL_C || ch == ESC || (ch >= 1 && ch <= 26))
    return push(out, {0, 0, static_cast<uint8_t>(ch)}, modifiers);
  if (alt && is_ascii_letter(ch))
    return push(out, {0, 0, static_cast<uint8_t>(ch & 0x1F)}, modifiers);
  if (ch < 0x20) return; // NUL and the control characters that would read as arrows
  for (char b : cp932::from_unicode(ch))
    push(out, {0, 0, static_cast<uint8_t>(b)}, ch < 0x80 ? modifiers : 0);
}

uint8_t modifiers_of_parameter(int parameter) {
  int bits = parameter_bits(parameter);
  uint8_t modifiers = 0;
  if (bits & 1) modifiers |= SHIFT_BIT;
  if (bits & 6) modifiers |= FUNCTION_BIT;
  return modifiers;
}

namespace {

// A report's parameters: up to three fields of up to two sub-fields ("27;3;100", "97;2:3");
// -1 where one is not given.
struct Fields {
  int value[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
  int number(int field, int fallback) const {
    return value[field][0] < 0 ? fallback : value[field][0];
  }
};

constexpr size_t LONGEST_REPORT = 32;
constexpr int LARGEST_NUMBER = 0x110000;
constexpr int RELEASE = 3; // kitty's event type of a key let go

bool is_parameter(char32_t c) { return (c >= '0' && c <= '9') || c == ';' || c == ':'; }

bool is_final(char32_t c) {
  for (char32_t f : std::u32string_view(U"u~ABCDEFHPQRS"))
    if (c == f) return true;
  return false;
}

// The fields of the parameters "27;3;100"; extra fields and sub-fields are left out.
Fields fields_of(std::u32string_view parameters) {
  Fields f;
  size_t field = 0, sub = 0;
  for (char32_t c : parameters) {
    if (c == ';') {
      ++field;
      sub = 0;
    } else if (c == ':') {
      ++sub;
    } else if (field < 3 && sub < 2) {
      int &v = f.value[field][sub];
      v = std::min((v < 0 ? 0 : v) * 10 + static_cast<int>(c - '0'), LARGEST_NUMBER);
    }
  }
  return f;
}

// Key codes of CSI u that stand for named keys: the C0 keys, and kitty's keypad keys (from
// 57399, in the Private Use Area).
struct CodeKey {
  int code;
  NamedKey key;
};
constexpr CodeKey CODE_KEYS[] = {
    {13, NamedKey::Enter},     {9, NamedKey::Tab},          {127, NamedKey::Backspace},
    {8, NamedKey::Backspace},  {57414, NamedKey::Enter},    {57417, NamedKey::Left},
    {57418, NamedKey::Right},  {57419, NamedKey::Up},       {57420, NamedKey::Down},
    {57421, NamedKey::PageUp}, {57422, NamedKey::PageDown}, {57424, NamedKey::End},
    {57425, NamedKey::Insert}, {57426, NamedKey::Delete},
};

// kitty's keypad keys that type a character: 0 to 9 from 57399, then these.
constexpr int KEYPAD_ZERO = 57399;
constexpr struct {
  int code;
  char32_t character;
} KEYPAD_TEXT[] = {{57409, '.'}, {57410, '/'}, {57411, '*'}, {57412, '-'},
                   {57413, '+'}, {57415, '='}, {57416, ','}};

// The Private Use Area, where kitty numbers the keys that type nothing (F13, media keys,
// modifier keys alone): never text, though CP932 gives its start characters of its own.
constexpr int PRIVATE_FIRST = 0xE000, PRIVATE_LAST = 0xF8FF;

// What Ctrl makes of a character on a legacy terminal: a letter its control code, these the code
// in the table, anything else itself.
constexpr struct {
  char32_t key, code;
} CONTROL_CODES[] = {
    {' ', 0},   {'2', 0},  {'@', 0},  {'3', 27},  {'[', 27},  {'4', 28},
    {'\\', 28}, {'5', 29}, {']', 29}, {'6', 30},  {'^', 30},  {'~', 30},
    {'7', 31},  {'_', 31}, {'/', 31}, {'8', 127}, {'?', 127},
};

char32_t control_code(char32_t ch) {
  if (is_ascii_letter(ch)) return ch & 0x1F;
  for (const auto &c : CONTROL_CODES)
    if (c.key == ch) return c.code;
  return ch;
}

std::optional<char32_t> keypad_character(int code) {
  if (code >= KEYPAD_ZERO && code <= KEYPAD_ZERO + 9)
    return static_cast<char32_t>('0' + code - KEYPAD_ZERO);
  for (const auto &k : KEYPAD_TEXT)
    if (k.code == code) return k.character;
  return std::nullopt;
}

// The keys of a key code with the modifier parameter, as the same key gives them as legacy
// bytes: Esc is Esc whatever the modifiers, Alt+letter its control code with 機能, Ctrl the control
// code of the character, Shift+letter the capital letter.
void code_keys(int code, int parameter, std::vector<RawKey> &out) {
  if (code == static_cast<int>(ESC)) return character_keys(ESC, false, out);
  for (const auto &k : CODE_KEYS)
    if (k.code == code) return out.push_back(named_key(k.key, modifiers_of_parameter(parameter)));
  auto ch = static_cast<char32_t>(code);
  if (auto typed = keypad_character(code))
    ch = *typed;
  else if ((code >= PRIVATE_FIRST && code <= PRIVATE_LAST) || code >= LARGEST_NUMBER ||
           (code >= 0xD800 && code <= 0xDFFF))
    return;
  int bits = parameter_bits(parameter);
  bool shift = bits & 1, alt = bits & 2, ctrl = bits & 4;
  if (alt && is_ascii_letter(ch)) return character_keys(ch, true, out);
  if (ctrl) return character_keys(control_code(ch), alt, out);
  if (shift && ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
  character_keys(ch, alt, out);
}

void report_keys(char32_t final, const Fields &f, std::vector<RawKey> &out) {
  if (f.value[1][1] == RELEASE) return;
  if (final == 'u') {
    if (f.value[0][0] >= 0) code_keys(f.value[0][0], f.number(1, 1), out);
    return;
  }
  if (final == '~' && f.value[0][0] == 27 && f.value[2][0] >= 0)
    return code_keys(f.value[2][0], f.number(1, 1), out);
  for (const auto &k : CSI_FORMS)
    if (k.final == final && k.number == f.number(0, 1))
      return out.push_back(named_key(k.key, modifiers_of_parameter(f.number(1, 1))));
}

} // namespace

std::span<const CsiForm> csi_forms() { return CSI_FORMS; }

Report key_report(std::u32string_view text, std::vector<RawKey> &out) {
  if (text.empty()) return Report::Unfinished;
  if (text[0] != '[') return Report::NotAReport;
  size_t end = 1;
  while (end < text.size() && is_parameter(text[end])) ++end;
  if (end > LONGEST_REPORT) return Report::NotAReport;
  if (end == text.size()) return Report::Unfinished;
  if (!is_final(text[end])) return Report::NotAReport;
  report_keys(text[end], fields_of(text.substr(1, end - 1)), out);
  return Report::Keys;
}

} // namespace terminal_input
