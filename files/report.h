// The text report of the calculated sheet, framed with ruled lines or in plain columns.
#pragma once

#include <string>
#include <vector>

// The lines of the report (Shift-JIS, without line ends): every used row as the grid shows it,
// odd column widths raised by one. The widths and the current cell are the same afterwards.
std::vector<std::string> report_lines(bool framed);

// The [T] command; returns whether the report was written (false: cancelled, or the file could
// not be created).
bool write_text_report();
