// A FILE of another tool named to the interactive program: a workbook (by its content), a UTF-8
// CSV (by its byte order mark, or named .csv and unmistakably UTF-8), or what --open-as says. It
// is read before the screen starts, so that a refusal shows on standard error.
#pragma once

#include <optional>
#include <string>

#include "dos/host_paths.h"
#include "files/session.h"

enum class OpenAs { Worksheet, Csv, Workbook };

// "worksheet", "csv" or empty (told from the file).
OpenAs open_as(const FileArgument &argument, const std::string &forced);

// The file's data, to open as STEM.TXT beside it; none after the refusal on standard error.
std::optional<OpenedData> read_opened_data(const std::string &file, const FileArgument &argument,
                                           OpenAs kind);
