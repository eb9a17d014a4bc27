// The file side of start-up and exit: the current path, the drive probe, the worksheet named on
// the command line, the backups that interrupted saves left; at exit, open files closed and the
// start-up drive and directory current.
#include "files/session.h"

#include "console/keys.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/run_state.h"
#include "core/sheet.h"
#include "core/sjis.h"
#include "core/to_index.h"
#include "dos/dos.h"
#include "dos/drive_table.h"
#include "dos/replace_file.h"
#include "editing/confirmation.h"
#include "files/selector.h"
#include "files/worksheet.h"
#include "grid/grid.h"

namespace {

// Kept apart from start_path, which a very deep directory would not fit.
struct StartPlace {
  int drive = 0;
  DirectorySteps steps;
};
StartPlace start_place;
const ResetEachRun start_place_each_run(start_place);

void return_to_start() {
  current_drive_index = start_place.drive;
  drives[to_index(start_place.drive)].current = start_place.steps;
  read_current_path();
}

// The drive of a directory part first, then its directory; failures are not reported.
void make_current(std::string_view directory) {
  if (directory.size() >= 2 && directory[1] == ':') {
    char letter = static_cast<char>(sjis::to_upper(directory.substr(0, 1))[0]);
    if (letter >= 'A' && letter <= 'Z') select_drive(letter);
  }
  change_directory(directory);
  error_text.clear();
}

bool normal_file_exists(std::string_view name) {
  ResolvedName resolved;
  resolve_name(name, resolved);
  return resolved.error == 0 && resolved.entry && resolved.entry->info.is_regular;
}

// Whether the worksheet was loaded, which draws the sheet; a missing file or a failed load
// shows only its text.
bool load_argument(std::string_view name) {
  if (!normal_file_exists(name)) {
    show_error("  " + std::string(name) + "が見当たりません"_sj);
    return false;
  }
  return load_worksheet(ask_before_clearing);
}

// The argument's directory made current and its name the worksheet's name.
std::string_view take_name(std::string_view argument) {
  SplitPath parts = split_path(argument);
  app.current_file_name.set(parts.name);
  app.current_path.set(parts.directory);
  if (!parts.directory.empty()) make_current(parts.directory);
  read_current_path();
  return parts.name;
}

void open_argument(std::string_view argument) {
  app.input_buffer.set(take_name(argument));
  if (!load_argument(app.input_buffer)) draw_sheet();
}

// As a load leaves the sheet: its widths in range, calculated, the cursor at A1, drawn.
void open_data(const OpenedData &opened) {
  take_name(opened.dos_name);
  clear_sheet();
  for (int row = 1; row <= ROW_COUNT; ++row)
    for (int col = 1; col <= COLUMN_COUNT; ++col)
      set_cell_text(col, row, opened.texts[to_index((row - 1) * COLUMN_COUNT + col - 1)]);
  for (int col = 1; col <= COLUMN_COUNT; ++col)
    set_column_width(col, opened.widths[to_index(col - 1)]);
  bring_widths_into_range();
  recalculate_all_cleaning_up(ask_before_clearing);
  home_cell_cursor();
  draw_sheet();
}

// The path as the message line shows it after the label: the home directory as "~", and a path
// too long for the line cut at its front, so that the backup's own name stays in view.
std::string shown_backup_path(Host &host, std::string path, size_t width) {
  const char *home = host.environment("HOME");
  std::string prefix = home && *home ? std::string(home) + "/" : "";
  if (!prefix.empty() && path.compare(0, prefix.size(), prefix) == 0)
    path = "~/" + path.substr(prefix.size());
  std::string shown = dos_form(path);
  if (shown.size() <= width) return shown;
  std::string_view text = shown;
  size_t start = 0;
  while (text.size() - start > width - 2) start += sjis::char_length(text, start);
  return "…"_sj + shown.substr(start);
}

// Writes in place that were killed half-way left the old contents in backups: each is named in
// turn, until a key (standard error names them in full before the screen starts).
void name_leftover_backups(Host &host) {
  const std::string label = "  中断した保存の元の内容："_sj;
  for (const std::string &backup : leftover_backups(host))
    show_error(label + shown_backup_path(host, backup, SCREEN_WIDTH - 1 - label.size()));
}

} // namespace

OpenedData opened_from_sheet(const std::string &dos_name) {
  OpenedData opened;
  opened.dos_name = dos_name;
  for (int row = 1; row <= ROW_COUNT; ++row)
    for (int col = 1; col <= COLUMN_COUNT; ++col) opened.texts.emplace_back(cell_text(col, row));
  for (int col = 1; col <= COLUMN_COUNT; ++col)
    opened.widths[to_index(col - 1)] = column_width(col);
  return opened;
}

void start_file_session(Host &host, std::string_view command_line, const OpenedData *opened) {
  dos_init(host);
  read_current_path();
  app.start_path.set(app.current_path);
  start_place.drive = current_drive_index;
  start_place.steps = drives[to_index(start_place.drive)].current;
  probe_drives();
  return_to_start();
  std::string_view argument = command_line.substr(0, command_line.find(' '));
  if (opened)
    open_data(*opened);
  else if (argument.empty())
    draw_sheet();
  else
    open_argument(argument);
  name_leftover_backups(host);
}

void end_file_session() {
  if (close_all_files()) {
    write_stdout("オープン中のファイルをクローズします。"_sj);
    write_line_end();
  }
  app.current_path.set(app.start_path);
  return_to_start();
}
