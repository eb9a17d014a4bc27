// What the batch modes (--print, --convert-to, --import) share: one run of the program without
// the terminal, in which a worksheet is loaded and calculated exactly as the program loads it;
// messages on standard error under the FILE's name, in the locale's character set; standard
// output checked for write errors.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// A Shift-JIS text in the locale's character set: its characters (display false), or its display
// form (ruled lines and grid marks as drawn) for a report line.
std::string for_locale(std::string_view sjis_text, bool display = false);

// "mta: FILE: reason" on standard error; the reason in the locale's character set already.
void report_failure(const std::string &file, const std::string &reason);

// Runs one program run on a virtual console, a keyboard that answers the clean-up prompt with
// 実行 and the real host without pauses; a fatal stop inside it is reported under file's name.
// Returns what body returns, 1 after a fatal stop.
int in_batch_run(const std::string &file, const std::function<int()> &body);

// Inside a batch run: loads FILE as named on the command line (a DOS path or an existing host
// path), each invalid formula cleared and named on standard error. False, with the reason on
// standard error, when it cannot be loaded (or is refused as the command line refuses it);
// host_path names the loaded file.
bool load_for_batch(const std::string &file, std::string &host_path);

// Standard output written and flushed; false, with "mta: write error: ..." on standard error,
// when it could not take everything (a full disk, a closed pipe, /dev/full).
bool write_standard_output(std::string_view bytes);
bool finish_standard_output();
