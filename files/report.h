// The [T] command of the file menu: the text report written to a DOS file (its lines:
// report_writer in files/sheet_writer.h).
#pragma once

// Returns whether the report was written (false: cancelled, or the file could not be created).
bool write_text_report();
