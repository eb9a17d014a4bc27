// Telling another tool's file from a worksheet, and reading it in a batch run of its own. A UTF-8
// CSV without a byte order mark is told by rules that a Shift-JIS worksheet never meets: its name
// ends in .csv, it is valid UTF-8 throughout, and it holds a character of three bytes or more
// (Japanese in UTF-8 always does; a Shift-JIS text whose bytes also read as UTF-8 holds only
// half-width katakana pairs, two bytes each, or is one in millions).
#include "app/open_data.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "app/batch_report.h"
#include "app/command_files.h"
#include "app/convert.h"
#include "core/error_output.h"
#include "core/utf8.h"
#include "exchange/csv.h"
#include "exchange/csv_import.h"
#include "exchange/workbook_reader.h"

namespace {

bool ends_with_csv(std::string name) {
  for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.ends_with(".csv");
}

// Valid UTF-8 with at least one character of three or four bytes.
bool unmistakably_utf8(std::string_view text) {
  bool long_character = false;
  for (size_t at = 0; at < text.size();) {
    auto lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
    long_character = long_character || length >= 3;
    at += length;
  }
  return long_character;
}

bool is_utf8_csv(const FileArgument &argument) {
  std::string text;
  if (!read_whole_file(argument.host_path, text)) return false;
  if (text.starts_with(csv::BYTE_ORDER_MARK)) return true;
  return ends_with_csv(argument.host_path) && unmistakably_utf8(text);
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
