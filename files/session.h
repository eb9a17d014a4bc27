// The file side of start-up and exit: the drive probe, the current path, the worksheet named on
// the command line; and at exit the start-up drive and directory made current again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/sheet.h"

class Host;

// Data that another tool's file (a workbook, a UTF-8 CSV) gave before the program started: it
// opens as a new, unsaved worksheet named dos_name (STEM.TXT beside the file), so that a save
// never writes the other tool's file.
struct OpenedData {
  std::string dos_name;           // the DOS path the worksheet is saved to
  std::vector<std::string> texts; // every cell's text (Shift-JIS), row by row from A1
  std::array<int32_t, COLUMN_COUNT> widths = default_column_widths();
};

// The sheet as it is now, to be opened as dos_name.
OpenedData opened_from_sheet(const std::string &dos_name);

// Start-up steps 6 to 8: ends with the grid drawn (by the load or by draw_sheet). With opened
// data, that data is the sheet in place of the command line's worksheet.
void start_file_session(Host &host, std::string_view command_line,
                        const OpenedData *opened = nullptr);
// Exit: back to the start-up drive and directory, open files closed.
void end_file_session();
