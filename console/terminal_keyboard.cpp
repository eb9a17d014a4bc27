// The terminal as the keyboard: ncurses' keys and the escape sequences of modified keys mapped to
// the key map of console/terminal_input.h, typed text to its CP932 bytes, and the resize signal
// delivered as a key. Esc and a character right behind it are two keys: tmux and GNU screen pass
// a quickly typed Esc on glued to the next key. Alt is taken only where the terminal says so
// unambiguously: Esc before a named key, xterm's modifier parameter, modifyOtherKeys and CSI u.
#define NCURSES_NOMACROS
#include <chrono>
#include <curses.h>
#include <string>
#include <vector>

#include "console/terminal_device.h"
#include "console/terminal_input.h"

namespace {

using terminal_input::NamedKey;

constexpr int ESC = 27;

struct KeyBinding {
  int code; // ncurses' key code
  NamedKey key;
  uint8_t modifiers;
  char32_t character = 0; // a character typed with Alt instead of a named key
};

std::vector<KeyBinding> bindings;

const KeyBinding STANDARD_KEYS[] = {
    {KEY_ENTER, NamedKey::Enter, 0},
    {KEY_F(1), NamedKey::F1, 0},
    {KEY_F(10), NamedKey::F10, 0},
    {KEY_BACKSPACE, NamedKey::Backspace, 0},
    {KEY_BTAB, NamedKey::Tab, SHIFT_BIT},
    {KEY_IC, NamedKey::Insert, 0},
    {KEY_SIC, NamedKey::Insert, SHIFT_BIT},
    {KEY_DC, NamedKey::Delete, 0},
    {KEY_SDC, NamedKey::Delete, SHIFT_BIT},
    {KEY_PPAGE, NamedKey::PageUp, 0},
    {KEY_SPREVIOUS, NamedKey::PageUp, SHIFT_BIT},
    {KEY_NPAGE, NamedKey::PageDown, 0},
    {KEY_SNEXT, NamedKey::PageDown, SHIFT_BIT},
    {KEY_END, NamedKey::End, 0},
    {KEY_SEND, NamedKey::End, SHIFT_BIT},
    {KEY_UP, NamedKey::Up, 0},
    {KEY_SR, NamedKey::Up, SHIFT_BIT},
    {KEY_DOWN, NamedKey::Down, 0},
    {KEY_SF, NamedKey::Down, SHIFT_BIT},
    {KEY_LEFT, NamedKey::Left, 0},
    {KEY_SLEFT, NamedKey::Left, SHIFT_BIT},
    {KEY_RIGHT, NamedKey::Right, 0},
    {KEY_SRIGHT, NamedKey::Right, SHIFT_BIT},
};

// Escape sequences that terminals send whatever their terminfo entry says: xterm's, with the
// modifier parameter for Shift, Alt and Ctrl ("\033[1;5C" is Ctrl+Right), and the plain forms.
struct Sequence {
  NamedKey key;
  const char *plain;  // without modifiers
  const char *prefix; // with the modifier parameter between prefix and suffix
  const char *suffix;
};
const Sequence SEQUENCES[] = {
    {NamedKey::Up, "\033[A", "\033[1;", "A"},        {NamedKey::Down, "\033[B", "\033[1;", "B"},
    {NamedKey::Right, "\033[C", "\033[1;", "C"},     {NamedKey::Left, "\033[D", "\033[1;", "D"},
    {NamedKey::End, "\033[F", "\033[1;", "F"},       {NamedKey::Insert, "\033[2~", "\033[2;", "~"},
    {NamedKey::Delete, "\033[3~", "\033[3;", "~"},   {NamedKey::PageUp, "\033[5~", "\033[5;", "~"},
    {NamedKey::PageDown, "\033[6~", "\033[6;", "~"}, {NamedKey::F1, "\033OP", "\033[1;", "P"},
    {NamedKey::F10, "\033[21~", "\033[21;", "~"},    {NamedKey::Up, "\033OA", nullptr, nullptr},
    {NamedKey::Down, "\033OB", nullptr, nullptr},    {NamedKey::Right, "\033OC", nullptr, nullptr},
    {NamedKey::Left, "\033OD", nullptr, nullptr},    {NamedKey::End, "\033OF", nullptr, nullptr},
    {NamedKey::End, "\033[4~", nullptr, nullptr},    {NamedKey::Enter, "\033OM", nullptr, nullptr},
};

// Codes for the sequences that ncurses does not know yet, well above its own.
int next_free_code = 0x4000;

void bind_sequence(const std::string &sequence, NamedKey key, uint8_t modifiers,
                   char32_t character = 0) {
  int code = key_defined(sequence.c_str());
  if (code < 0) return; // a prefix of another key: leave it
  if (code == 0) {
    code = next_free_code++;
    define_key(sequence.c_str(), code);
  }
  bindings.push_back({code, key, modifiers, character});
}

// Alt+letter as xterm's modifyOtherKeys ("\033[27;3;100~") and as CSI u ("\033[100;3u") report it.
void bind_alt_letters() {
  for (char32_t letter = 'A'; letter <= 'z'; ++letter) {
    if (letter > 'Z' && letter < 'a') continue;
    std::string number = std::to_string(static_cast<int>(letter));
    bind_sequence("\033[27;3;" + number + "~", NamedKey::Enter, 0, letter);
    bind_sequence("\033[" + number + ";3u", NamedKey::Enter, 0, letter);
  }
}

const KeyBinding *binding_of(int code) {
  for (const auto &b : bindings)
    if (b.code == code) return &b;
  return nullptr;
}

} // namespace

void TerminalDevice::define_modified_keys() {
  bindings.assign(std::begin(STANDARD_KEYS), std::end(STANDARD_KEYS));
  for (const auto &s : SEQUENCES) {
    bind_sequence(s.plain, s.key, 0);
    if (!s.prefix) continue;
    for (int parameter = 2; parameter <= 8; ++parameter)
      bind_sequence(s.prefix + std::to_string(parameter) + s.suffix, s.key,
                    terminal_input::modifiers_of_parameter(parameter));
  }
  bind_alt_letters();
}

bool TerminalDevice::next_character(int &ch, bool &is_key) {
  if (read_ahead_) {
    ch = *read_ahead_;
    read_ahead_.reset();
    is_key = false;
    return true;
  }
  wint_t wch = 0;
  int result = wget_wch(stdscr, &wch);
  if (result == ERR) return false;
  ch = static_cast<int>(wch);
  is_key = result == KEY_CODE_YES;
  return true;
}

void TerminalDevice::add_key(int ch, bool is_key, bool alt) {
  if (!is_key) return terminal_input::character_keys(static_cast<char32_t>(ch), alt, waiting_keys_);
  if (take_width_answer(ch)) return;
  const KeyBinding *b = binding_of(ch);
  if (!b) return;
  if (b->character) return terminal_input::character_keys(b->character, true, waiting_keys_);
  waiting_keys_.push_back(
      terminal_input::named_key(b->key, b->modifiers | (alt ? FUNCTION_BIT : 0)));
}

// Esc with a named key right behind it (within the escape delay) is Alt with that key; a
// character behind it is read ahead and comes as a key of its own after the Esc.
bool TerminalDevice::take_input() {
  int ch = 0;
  bool is_key = false;
  if (!next_character(ch, is_key)) return false;
  if (is_key || ch != ESC) {
    add_key(ch, is_key, false);
    return true;
  }
  int next = 0;
  bool next_is_key = false;
  if (!next_character(next, next_is_key) || !next_is_key) {
    if (!next_is_key && next) read_ahead_ = next;
    add_key(ESC, false, false);
    return true;
  }
  add_key(next, next_is_key, true);
  return true;
}

bool TerminalDevice::key_waiting() {
  if (next_waiting_ < waiting_keys_.size()) return true;
  waiting_keys_.clear();
  next_waiting_ = 0;
  if (take_continue_signal()) take_back_after_stop();
  if (take_resize_signal() && take_new_size()) waiting_keys_.push_back({key_number::RESIZE, 0, 0});
  while (waiting_keys_.empty() && take_input()) {}
  return !waiting_keys_.empty();
}

RawKey TerminalDevice::read_key() {
  while (!key_waiting()) wait_for_input_or_signal();
  return waiting_keys_[next_waiting_++];
}

bool TerminalDevice::key_within(int milliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (key_waiting()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    wait_for_input_or_signal(static_cast<int>(left.count()));
  }
}

// The key read ahead behind an Esc stays: it was typed after the Esc, only delivered with it.
void TerminalDevice::discard() {
  waiting_keys_.clear();
  next_waiting_ = 0;
  flushinp();
}
