// Placeholder until the file commands land.
#include "core/app_state.h"
#include "files/selector.h"
#include "files/worksheet.h"
void save_worksheet(bool) { clear_last_key(); }
bool confirm_overwrite() { return true; }
void load_worksheet() { clear_last_key(); }
void probe_drives() {}
#include "files/command.h"
bool run_command(std::string_view) { return false; }
