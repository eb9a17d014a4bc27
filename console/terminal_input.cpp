// The terminal's key map.
#include "console/terminal_input.h"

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
  int bits = parameter - 1; // 1 Shift, 2 Alt, 4 Ctrl
  uint8_t modifiers = 0;
  if (bits & 1) modifiers |= SHIFT_BIT;
  if (bits & 6) modifiers |= FUNCTION_BIT;
  return modifiers;
}

} // namespace terminal_input
