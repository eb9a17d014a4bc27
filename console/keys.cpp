// Key reads: the translation table, discarding after translated keys, upper-casing, and the waits
// through the DOS console input.
#include "console/keys.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "console/screen.h"

namespace {

KeyboardDevice *keyboard = nullptr;
ResizeHandler resize_handler = nullptr;
bool resize_pending = false;
bool control_codes_typed = false;
unsigned long waits = 0;
// Whether the code read last began a double-byte character: the next code is its second byte,
// which upper-casing must not touch (デ is 83h 66h).
bool lead_byte_read = false;

constexpr uint8_t CTRL_L = 12;
constexpr uint8_t CTRL_Z = 26;

// Ctrl-L sends the whole screen again and Ctrl-Z stops the program, wherever their codes are not
// typed as text; returns whether the key was one of them.
bool take_screen_key(const RawKey &raw) {
  if (control_codes_typed || raw.number != key_number::NONE || raw.modifiers) return false;
  if (raw.code == CTRL_L)
    screen_device().repaint();
  else if (raw.code == CTRL_Z)
    screen_device().stop();
  else
    return false;
  return true;
}

struct Translation {
  int number;
  KeyCode code;
};
constexpr Translation TRANSLATIONS[] = {
    {key_number::BACKSPACE, key::BACKSPACE},
    {key_number::TAB, key::TAB},
    {key_number::INSERT, key::INSERT},
    {key_number::DELETE, key::DELETE},
    {key_number::F1, 'H'},
    {key_number::PAGE_UP, key::PAGE_UP},
    {key_number::PAGE_DOWN, key::PAGE_DOWN},
    {key_number::END, 'Z'},
    {key_number::F10, key::CANCEL},
    // Keys of the DOS machine's keyboard that no device here delivers, with the codes they give.
    {91, 'C'},
    {96, 'M'},
    {97, 'C'},
    {98, 'C'},
    {99, key::PAGE_UP},
    {100, 'J'},
    {101, key::PAGE_DOWN},
    {105, 'M'},
    {113, key::DELETE},
};

const Translation *translation_of(int number) {
  for (const auto &t : TRANSLATIONS)
    if (t.number == number) return &t;
  return nullptr;
}

// Whether a raw key is one for the program; a size change is handed to the handler or
// remembered, Ctrl-L and Ctrl-Z act at once.
bool is_program_key(const RawKey &raw) {
  if (take_screen_key(raw)) return false;
  if (raw.number != key_number::RESIZE) return true;
  if (resize_handler)
    resize_handler();
  else
    resize_pending = true;
  return false;
}

// Keys typed ahead are dropped, and with them the second byte a lead byte waited for.
void discard_typed_ahead() {
  keyboard->discard();
  lead_byte_read = false;
}

RawKey next_raw_key() {
  for (;;) {
    screen_device().flush();
    ++waits;
    RawKey raw = keyboard->read_key();
    if (is_program_key(raw)) return raw;
  }
}

// One character through the DOS console input: special keys arrive as 00h, read as 27.
KeyCode console_input_char() {
  RawKey raw = next_raw_key();
  if (translation_of(raw.number) || raw.code == 0x00 || raw.code == 0x7F) return key::ESCAPE;
  return raw.code;
}

} // namespace

void keyboard_init(KeyboardDevice &device) {
  keyboard = &device;
  resize_handler = nullptr;
  resize_pending = false;
  control_codes_typed = false;
  lead_byte_read = false;
}

ResizeHandler set_resize_handler(ResizeHandler handler) {
  ResizeHandler previous = resize_handler;
  resize_handler = handler;
  return previous;
}

void type_control_codes(bool typed) { control_codes_typed = typed; }

bool take_pending_resize() {
  bool pending = resize_pending;
  resize_pending = false;
  return pending;
}

unsigned long key_waits() { return waits; }

KeyCode read_key() {
  RawKey raw = next_raw_key();
  app.shift_state = raw.modifiers;
  const Translation *t = translation_of(raw.number);
  app.last_key = t ? t->code : raw.code;
  bool second_byte = lead_byte_read;
  lead_byte_read = !t && !second_byte && app.last_key <= 0xFF &&
                   sjis::is_lead_byte(static_cast<unsigned char>(app.last_key));
  if (t) discard_typed_ahead();
  return app.last_key;
}

KeyCode read_key_upper() {
  bool second_byte = lead_byte_read;
  KeyCode code = read_key();
  if (!second_byte && code >= 'a' && code <= 'z')
    app.last_key = static_cast<KeyCode>(code - 'a' + 'A');
  return app.last_key;
}

KeyCode read_command_key() {
  read_key_upper();
  discard_typed_ahead();
  return app.last_key;
}

bool take_key_within(long microseconds) {
  using clock = std::chrono::steady_clock;
  auto deadline = clock::now() + std::chrono::microseconds(microseconds);
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
    if (left <= 0) return false;
    screen_device().flush();
    // A pause longer than an int of milliseconds (24 days) ends there.
    if (!keyboard->key_within(static_cast<int>(std::min<decltype(left)>(left, INT_MAX))))
      return false;
    ++waits;
    RawKey raw = keyboard->read_key();
    if (is_program_key(raw)) {
      discard_typed_ahead();
      return true;
    }
  }
}

KeyCode wait_any_key() {
  KeyCode code = console_input_char();
  if (sjis::is_lead_byte(static_cast<unsigned char>(code)))
    code = static_cast<KeyCode>(code * 256 + console_input_char());
  return code;
}

void wait_enter_key() {
  while (wait_any_key() != key::ENTER) {}
}
