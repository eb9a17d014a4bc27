// edit_line: the one line editor, on the message line. The text is kept in two parts, before and
// after the text cursor; their joined text never exceeds 40 bytes when it is shown or returned.
#include "console/keys.h"
#include "console/screen.h"

namespace {

constexpr size_t EDIT_LIMIT = 40;

StrVar<80> before_cursor;
StrVar<80> after_cursor;

size_t joined_size() { return before_cursor.size() + after_cursor.size(); }

// Typing at the end of a full line has no effect; typing in its middle pushes characters out at
// its end.
void trim_to_limit() {
  while (joined_size() > EDIT_LIMIT) {
    if (after_cursor.empty())
      before_cursor.drop_last(1);
    else
      after_cursor.drop_last(1);
  }
}

void show_line(int prompt_column) {
  std::string joined = before_cursor.str() + after_cursor.str();
  locate(message_line(), prompt_column);
  put_highlighted_fill(joined);
  place_cursor(message_line(), prompt_column + static_cast<int>(before_cursor.size()));
}

void move_left() {
  if (before_cursor.empty()) return;
  std::string moved(before_cursor.last_char());
  before_cursor.drop_last(1);
  after_cursor.set(moved + after_cursor.str());
}

void move_right() {
  if (after_cursor.empty() || before_cursor.size() >= EDIT_LIMIT) return;
  std::string moved(after_cursor.first_char());
  after_cursor.drop_first(1);
  before_cursor.append(moved);
}

// Acts on one key; returns false when the key ends the input.
bool edit_key(KeyCode code) {
  switch (code) {
  case key::LEFT: move_left(); break;
  case key::RIGHT: move_right(); break;
  case key::BACKSPACE: before_cursor.drop_last(1); break;
  case key::DELETE: after_cursor.drop_first(1); break;
  case key::INSERT: before_cursor.append(" "); break;
  case key::ENTER:
  case key::CANCEL:
  case key::ESCAPE: return false;
  case key::TAB:
  case key::UP:
  case key::DOWN: break;
  default: before_cursor.append(sjis::code_bytes(code)); break;
  }
  return true;
}

} // namespace

bool edit_line(std::string_view initial, int position) {
  before_cursor.set(initial);
  after_cursor.clear();
  show_cursor();
  type_control_codes(true);
  KeyCode ending{};
  do {
    trim_to_limit();
    show_line(position);
  } while (edit_key(ending = read_key()));
  type_control_codes(false);
  if (app.oak_control) reset_oak_mode();
  app.input_buffer.set(before_cursor.str() + after_cursor.str());
  hide_cursor();
  return is_cancel(ending);
}
