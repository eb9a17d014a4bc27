// The [Y]/[N] confirmation of the row and data commands.
#include "editing/confirmation.h"

#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"

bool confirm(std::string_view title, std::string_view choices) {
  locate(message_line(), MESSAGE_TEXT_POSITION);
  put_text(title);
  int choices_position = output_position();
  put_highlighted_fill(choices);
  return choose_item(menu_items(choices, choices_position), 2) == 'Y';
}
