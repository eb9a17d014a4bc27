// The terminal as the keyboard: ncurses' keys and the escape sequences of modified keys mapped to
// the key map of console/terminal_input.h, typed text to its CP932 bytes, and the resize signal
// delivered as a key. Esc and a character right behind it are two keys: tmux and GNU screen pass
// a quickly typed Esc on glued to the next key. Alt is taken only where the terminal says so
// unambiguously: Esc before a named key, xterm's modifier parameter, modifyOtherKeys and CSI u.
// The reports that ncurses does not know (CSI u, modifyOtherKeys) come from it as an Esc and
// characters, and are decoded here; an Esc reported as CSI 27 u acts at once.
#define NCURSES_NOMACROS
#include <chrono>
#include <curses.h>
#include <deque>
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

// Escape sequences that terminals send whatever their terminfo entry says: the CSI forms of the
// named keys, with xterm's modifier parameter for Shift, Alt and Ctrl ("\033[1;5C" is
// Ctrl+Right) and without, and these SS3 forms.
struct Sequence {
  NamedKey key;
  const char *text;
};
const Sequence SS3_SEQUENCES[] = {
    {NamedKey::Up, "\033OA"},    {NamedKey::Down, "\033OB"}, {NamedKey::Right, "\033OC"},
    {NamedKey::Left, "\033OD"},  {NamedKey::End, "\033OF"},  {NamedKey::F1, "\033OP"},
    {NamedKey::Enter, "\033OM"},
};

// Codes for the sequences that ncurses does not know yet, well above its own.
int next_free_code = 0x4000;

void bind_sequence(const std::string &sequence, NamedKey key, uint8_t modifiers) {
  int code = key_defined(sequence.c_str());
  if (code < 0) return; // a prefix of another key: leave it
  if (code == 0) {
    code = next_free_code++;
    define_key(sequence.c_str(), code);
  }
  bindings.push_back({code, key, modifiers});
}

const KeyBinding *binding_of(int code) {
  for (const auto &b : bindings)
    if (b.code == code) return &b;
  return nullptr;
}

} // namespace

void TerminalDevice::define_modified_keys() {
  bindings.assign(std::begin(STANDARD_KEYS), std::end(STANDARD_KEYS));
  for (const auto &f : terminal_input::csi_forms()) {
    std::string number = std::to_string(f.number), final(1, static_cast<char>(f.final));
    bind_sequence("\033[" + (f.number == 1 && f.final != '~' ? "" : number) + final, f.key, 0);
    for (int parameter = 2; parameter <= 8; ++parameter)
      bind_sequence("\033[" + number + ";" + std::to_string(parameter) + final, f.key,
                    terminal_input::modifiers_of_parameter(parameter));
  }
  for (const auto &s : SS3_SEQUENCES) bind_sequence(s.text, s.key, 0);
}

bool TerminalDevice::next_input(TypedInput &input) {
  if (!read_ahead_.empty()) {
    input = read_ahead_.front();
    read_ahead_.pop_front();
    return true;
  }
  wint_t wch = 0;
  int result = wget_wch(stdscr, &wch);
  if (result == ERR) return false;
  input = {static_cast<int>(wch), result == KEY_CODE_YES};
  return true;
}

void TerminalDevice::add_key(TypedInput input, bool alt) {
  if (!input.is_key)
    return terminal_input::character_keys(static_cast<char32_t>(input.ch), alt, waiting_keys_);
  if (take_width_answer(input.ch)) return;
  const KeyBinding *b = binding_of(input.ch);
  if (!b) return;
  waiting_keys_.push_back(
      terminal_input::named_key(b->key, b->modifiers | (alt ? FUNCTION_BIT : 0)));
}

bool TerminalDevice::next_input_within_escape_delay(TypedInput &input) {
  if (next_input(input)) return true;
  wait_for_input_or_signal(ESCAPE_DELAY_MS);
  return next_input(input);
}

// Esc [ and what follows it: a key report when it is one, read whole (a report arrives at once,
// or within the escape delay over a slow line); otherwise the Esc, then what was read behind it
// as keys of their own.
void TerminalDevice::take_escape_sequence() {
  std::u32string text = U"[";
  std::deque<TypedInput> read = {{'[', false}};
  for (;;) {
    auto status = terminal_input::key_report(text, waiting_keys_);
    if (status == terminal_input::Report::Keys) return;
    TypedInput more;
    if (status == terminal_input::Report::NotAReport || !next_input_within_escape_delay(more))
      break;
    read.push_back(more);
    if (more.is_key) break;
    text += static_cast<char32_t>(more.ch);
  }
  add_key({ESC, false}, false);
  read_ahead_.insert(read_ahead_.begin(), read.begin(), read.end());
}

// Esc with a named key right behind it (within the escape delay) is Alt with that key; a
// character behind it is read ahead and comes as a key of its own after the Esc.
bool TerminalDevice::take_input() {
  TypedInput first;
  if (!next_input(first)) return false;
  if (first.is_key || first.ch != ESC) {
    add_key(first, false);
    return true;
  }
  TypedInput next;
  if (!next_input(next)) {
    add_key(first, false);
    return true;
  }
  if (next.is_key) {
    add_key(next, true);
  } else if (next.ch == '[') {
    take_escape_sequence();
  } else {
    read_ahead_.push_front(next);
    add_key(first, false);
  }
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
