// The [T] command of the file menu: the text report written to a DOS file (its lines:
// report_writer in files/sheet_writer.h).
#pragma once

// 27 in app.last_key when written, 0 when cancelled or creating it failed.
void write_text_report();
