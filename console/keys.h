// The keyboard layer: key codes after the translation table, the three ways of asking the user
// (one key, a line typed on the message line, a choice among menu items), the waits through the
// DOS console input, and the OAK input-mode reset.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/device.h"
#include "core/app_state.h"

// Codes the commands act on.
namespace key {
constexpr KeyCode CANCEL = 3;
constexpr KeyCode DELETE_ROW = 4;
constexpr KeyCode BACKSPACE = 8;
constexpr KeyCode INSERT = 9;
constexpr KeyCode ENTER = 13;
constexpr KeyCode DELETE = 23;
constexpr KeyCode TAB = 24;
constexpr KeyCode ESCAPE = 27;
constexpr KeyCode RIGHT = 28;
constexpr KeyCode LEFT = 29;
constexpr KeyCode UP = 30;
constexpr KeyCode DOWN = 31;
constexpr KeyCode PAGE_UP = 54;
constexpr KeyCode PAGE_DOWN = 55;
} // namespace key

// 取消 (code 27) and Ctrl-C (code 3) end a prompt, a menu or a question without its action.
inline bool is_cancel(KeyCode code) { return code == key::ESCAPE || code == key::CANCEL; }

void keyboard_init(KeyboardDevice &device);

// Called when the terminal's size changes while a key is awaited, to draw the whole screen in
// its current state at the new size; null: remember it for later. Returns the handler before.
using ResizeHandler = void (*)();
ResizeHandler set_resize_handler(ResizeHandler handler);
// While on, Ctrl-L and Ctrl-Z (codes 12 and 26) are read as keys, as the line editor types every
// code; otherwise Ctrl-L sends the whole screen again and Ctrl-Z stops the program.
void type_control_codes(bool typed);
// Whether a size change arrived while no handler was set; clears the mark.
bool take_pending_resize();

KeyCode read_key();
KeyCode read_key_upper();
// How many times the program has waited for a key: what the user does between two waits is one
// action (the file layer lists a directory once for it).
unsigned long key_waits();
KeyCode read_command_key();
// Waits at most that long for a key and takes it, not acting on it; returns whether one came.
// Size changes and the screen keys meanwhile are handled as read_key handles them.
bool take_key_within(long microseconds);
KeyCode wait_any_key();
void wait_enter_key();

// The line editor on the message line from the given position, at most 40 bytes. Returns whether
// the input was cancelled; the text, cancelled or not, is left in app.input_buffer.
bool edit_line(std::string_view initial, int position);

// One item of the menu chooser: the position of its letter on the message line and the key that
// picks it.
struct ChooserItem {
  int position;
  KeyCode key;
};
// The items of a menu text written on the message line from the given position: each "[X]" of a
// single-byte X is an item, picked by X, its letter at X's position.
std::vector<ChooserItem> menu_items(std::string_view text, int position = 1);
// The menu chooser on the message line, starting on the item numbered start (1-based, wrapping):
// the key of the chosen item, or none when a cancel key ended the choice.
std::optional<KeyCode> choose_item(std::span<const ChooserItem> items, int start);
// The menu text shown on the message line, then the chooser on its items.
std::optional<KeyCode> choose_from_menu(std::string_view text, int start);

// The OAK input method's mode byte (kept in memory on this platform) and its reset.
extern uint8_t oak_mode;
extern int oak_service_calls;
void reset_oak_mode();
