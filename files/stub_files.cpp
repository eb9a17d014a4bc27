// Placeholder until the file selector and the text report land.
#include "core/app_state.h"
#include "files/report.h"
#include "files/selector.h"
void run_file_selector() { clear_last_key(); }
void write_text_report() { clear_last_key(); }
