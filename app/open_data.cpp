// Telling another tool's file from a worksheet, and reading it in a batch run of its own. A UTF-8
// CSV without a byte order mark is told by rules that a Shift-JIS worksheet never meets: its name
// ends in .csv, it is valid UTF-8 throughout, and it holds a character of three bytes or more
// (Japanese in UTF-8 always does; a Shift-JIS text whose bytes also read as UTF-8 holds only
// half-width katakana pairs, two bytes each, or is one in millions).
#include "app/open_data.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "app/batch_report.h"
#include "app/command_files.h"
#include "app/convert.h"
#include "core/error_output.h"
#include "core/utf8.h"
#include "exchange/csv_import.h"
#include "exchange/workbook_reader.h"
#include "files/byte_order_mark.h"

namespace {

bool ends_with_csv(std::string name) {
  for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.ends_with(".csv");
}

// Valid UTF-8 with at least one character of three or four bytes (begun by a byte from E0h).
bool unmistakably_utf8(std::string_view text) {
  return is_valid_utf8(text) && std::any_of(text.begin(), text.end(), [](char c) {
           return static_cast<unsigned char>(c) >= 0xE0;
         });
}

// Read whole only when named .csv, so that a worksheet's start reads it once, as it always did.
bool is_utf8_csv(const FileArgument &argument) {
  if (begins_with_byte_order_mark(argument.host_path)) return true;
  if (!ends_with_csv(argument.host_path)) return false;
  std::string text;
  return read_whole_file(argument.host_path, text) && unmistakably_utf8(text);
}

// STEM.TXT in the file's directory, an 8.3 name made of the host name's letters and digits.
std::string worksheet_beside(const FileArgument &argument) {
  std::string host_name = argument.host_path.substr(argument.host_path.rfind('/') + 1);
  std::string stem = host_name.substr(0, host_name.rfind('.'));
  std::string directory = argument.dos_path.substr(0, argument.dos_path.find_last_of("\\:") + 1);
  return directory + suggested_dos_name(stem + ".TXT");
}

bool fill_from_csv(const std::string &file, const FileArgument &argument) {
  int fd = open(argument.host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    report_failure(file, std::strerror(errno));
    return false;
  }
  CsvImport result = import_csv(csv::descriptor_source(fd));
  close(fd);
  if (result.refusal) report_failure(file, describe(*result.refusal));
  if (result.read_error != 0) report_failure(file, std::strerror(result.read_error));
  if (result.refusal || result.read_error != 0) return false;
  for (const CellMessage &note : result.notes) report_failure(file, describe(note));
  return true;
}

} // namespace

OpenAs open_as(const FileArgument &argument, const std::string &forced) {
  if (forced == "worksheet" || argument.kind != ArgumentKind::ExistingFile)
    return OpenAs::Worksheet;
  if (forced == "csv") return OpenAs::Csv;
  if (file_looks_like_workbook(argument.host_path)) return OpenAs::Workbook;
  return is_utf8_csv(argument) ? OpenAs::Csv : OpenAs::Worksheet;
}

std::optional<OpenedData> read_opened_data(const std::string &file, const FileArgument &argument,
                                           OpenAs kind) {
  std::optional<OpenedData> opened;
  run_batch_without_load(file, [&] {
    bool filled = kind == OpenAs::Workbook
                      ? fill_from_workbook(argument.host_path, "", "opening a workbook")
                      : fill_from_csv(file, argument);
    if (filled) opened = opened_from_sheet(worksheet_beside(argument));
    return filled ? 0 : 1;
  });
  return opened;
}
