// The global state record and the last error text.
#include "core/app_state.h"

#include "core/run_state.h"

AppState app;
const ResetEachRun app_each_run(app);
StrVar<ERROR_TEXT_CAPACITY> error_text;
const ResetEachRun error_text_each_run(error_text);
