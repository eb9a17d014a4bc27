// Finding and loading the workbook module (exchange/workbook_reader/module.cpp) once.
#include "exchange/workbook_reader.h"

#include <climits>
#include <fcntl.h>
#include <unistd.h>

#include "core/on_demand_library.h"

namespace {

constexpr std::string_view ZIP_SIGNATURE = "PK\x03\x04";

// The directory of the running program, with its final "/".
std::string program_directory() {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  std::string directory(path, static_cast<size_t>(length));
  return directory.substr(0, directory.rfind('/') + 1);
}

OnDemandLibrary module_at(const std::string &file, const char *needed_by) {
  return {file.c_str(), "mta's workbook reader and liborcus", "liborcus-parser-0.17-0", needed_by};
}

ReadWorkbookFunction load_module() {
  static ReadWorkbookFunction function = nullptr;
  static bool tried = false;
  if (tried) return function;
  // Set before the search, so a failure is remembered as well: later calls return the null
  // function without looking through the directories again.
  tried = true;
  for (const std::string &file :
       {program_directory() + MTA_MODULE_NAME, std::string(MTA_MODULE_DIR "/" MTA_MODULE_NAME)}) {
    void *handle = open_on_demand(module_at(file, ""));
    if (!handle) continue;
    if (find_symbol(handle, READ_WORKBOOK_SYMBOL, function)) return function;
    // A library that opens but lacks the entry symbol is released before the next place is tried.
    close_on_demand(handle);
  }
  return nullptr;
}

} // namespace

bool looks_like_workbook(std::string_view first_bytes) {
  return first_bytes.starts_with(ZIP_SIGNATURE);
}

bool file_looks_like_workbook(const std::string &host_path) {
  // O_NONBLOCK keeps the open from waiting when the path is a FIFO that nobody writes to.
  int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char first[4];
  ssize_t got = read(fd, first, sizeof first);
  close(fd);
  // A file shorter than four bytes, or a failed read, is no workbook; the signature is compared
  // only when all four bytes were read.
  return got == sizeof first && looks_like_workbook(std::string_view(first, sizeof first));
}

std::string workbook_reader_missing(const char *needed_by) {
  if (load_module()) return "";
  std::string file = MTA_MODULE_DIR "/" MTA_MODULE_NAME;
  return missing_library_message(module_at(file, needed_by));
}

WorkbookContent read_workbook(const WorkbookRequest &request, const char *needed_by) {
  WorkbookContent content;
  if (ReadWorkbookFunction read = load_module())
    read(request, content);
  else
    content.error = workbook_reader_missing(needed_by);
  return content;
}
