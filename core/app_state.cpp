// The global state record and the last error text.
#include "core/app_state.h"

AppState app;
StrVar<ERROR_TEXT_CAPACITY> error_text;
