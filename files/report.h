// The text report of the calculated sheet, framed with ruled lines or in plain columns.
#pragma once

// The [T] command: 27 in app.last_key when written, 0 when cancelled or creating it failed.
void write_text_report();
