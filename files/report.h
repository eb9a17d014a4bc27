// The text report of the calculated sheet, framed with ruled lines or in plain columns.
#pragma once

#include <string>
#include <vector>

// The lines of the report (Shift-JIS, without line ends): every used row as the grid shows it,
// odd column widths raised by one. The widths and the current cell are the same afterwards.
std::vector<std::string> report_lines(bool framed);

// The [T] command: 27 in app.last_key when written, 0 when cancelled or creating it failed.
void write_text_report();
