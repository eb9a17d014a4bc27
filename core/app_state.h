// AppState: the one record of system-wide state, global as `app`. It holds the cell cursor and its
// place on the screen, the modes and flags, the remembered menu items, the settings, the current
// file and path, and the buffers through which the subsystems hand results to each other.
//
// Screen lines and positions count from 1. The window shows L-3 rows on lines 2 to L-2, L being
// screen_lines; its top row is current_row - (cursor_line - 2) and is never stored.
#pragma once

#include <cstdint>

#include "core/strvar.h"

constexpr size_t FILE_NAME_CAPACITY = 48;
constexpr size_t PATH_CAPACITY = 80;
constexpr size_t INPUT_BUFFER_CAPACITY = 80;

using KeyCode = uint16_t;

struct AppState {
  int current_col = 1;
  int current_row = 1;
  int cursor_line = 2;
  int cursor_left_edge = 3;

  // Settings
  bool calc_mode = true;
  int data_output_format = 2;
  bool oak_control = true;

  bool copy_pending = false;
  bool move_pending = false;

  int main_menu_item = 1;
  int file_menu_item = 0;
  int env_menu_item = 1;

  int screen_lines = 25;

  StrVar<FILE_NAME_CAPACITY> current_file_name;
  StrVar<PATH_CAPACITY> current_path;
  StrVar<PATH_CAPACITY> start_path;
  StrVar<INPUT_BUFFER_CAPACITY> input_buffer;

  KeyCode last_key = 0;
  uint8_t shift_state = 0;
};

extern AppState app;

// The message line and the last window line for the current screen_lines.
inline int message_line() { return app.screen_lines - 1; }
inline int last_window_line() { return app.screen_lines - 2; }
inline int window_rows() { return app.screen_lines - 3; }
inline int window_top_row() { return app.current_row - (app.cursor_line - 2); }

// The cell cursor on A1 at the top of the window.
inline void home_cell_cursor() {
  app.current_col = 1;
  app.current_row = 1;
  app.cursor_line = 2;
  app.cursor_left_edge = 3;
}

// ErrorText: the last error text of the file and directory services; empty means no error.
constexpr size_t ERROR_TEXT_CAPACITY = 80;
extern StrVar<ERROR_TEXT_CAPACITY> error_text;
