// The [Y]/[N] confirmation of the row and data commands.
#include "editing/confirmation.h"

#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"

bool confirm(std::string_view title, std::string_view choices, int y_position, int n_position) {
  locate(message_line(), 7);
  put_text(title);
  put_highlighted_fill(choices);
  const int positions[4] = {y_position, n_position, n_position, n_position};
  const KeyCode keys[4] = {'Y', 'N', 'N', 'N'};
  choose_item(1, 2, 2, message_line(), positions, keys);
  if (app.last_key == 'Y') return true;
  clear_last_key();
  return false;
}
