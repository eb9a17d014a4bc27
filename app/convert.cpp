// --convert-to: each FILE loaded in a batch run of its own, as --print loads it, and written in
// the target format to DIR/STEM.EXT, where STEM is the host name of the file without its
// extension. The formats are the rows of TARGET_FORMATS: a new format is one row, its writer
// putting the loaded, calculated sheet into the file at the path it is given.
#include "app/convert.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <set>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/batch_report.h"
#include "app/command_files.h"
#include "core/cp932.h"
#include "core/error_output.h"
#include "core/messages.h"
#include "dos/dos.h"
#include "dos/host.h"
#include "dos/replace_file.h"
#include "exchange/csv_export.h"
#include "exchange/workbook.h"
#include "files/sheet_writer.h"

namespace {

// The FILE a writer converts: the stem names the sheet; created is the time a workbook records,
// SOURCE_DATE_EPOCH when it is set, else the FILE's modification time, so that the same FILE
// gives the same bytes.
struct Source {
  std::string stem;
  time_t created = 0;
};

// What failed: the reason (empty when the file was written) and the path it concerns, when that
// is not the output.
struct WriteError {
  std::string reason;
  std::string path;
};

using FormatWriter = WriteError (*)(const std::string &path, const Source &source);

// Empty when the format can be written; else why not, for the user (a library it needs is missing).
using FormatCheck = std::string (*)();

struct TargetFormat {
  const char *name;      // as --convert-to takes it
  const char *extension; // of the output, with its dot
  FormatWriter write;
  // null for a format that needs nothing but the program; else asked once before any file (it
  // loads what the writer needs, so that each writer's child finds it loaded)
  FormatCheck missing;
};

WriteError write_csv(const std::string &path, const Source &) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return {std::strerror(errno), ""};
  StreamLineSink sink(file, OutputBytes::Utf8);
  csv_writer()(sink);
  std::string error = sink.finish();
  if (std::fclose(file) != 0 && error.empty()) error = std::strerror(errno);
  return {error, ""};
}

// The sheet named after the file, as the locale spells its name.
WriteError write_xlsx(const std::string &path, const Source &source) {
  WorkbookOutcome outcome = write_workbook(path, cp932::from_locale(source.stem), source.created);
  return {outcome.error, outcome.failed_path};
}

constexpr TargetFormat TARGET_FORMATS[] = {
    {"csv", ".csv", write_csv, nullptr},
    {"xlsx", ".xlsx", write_xlsx, workbook_writer_missing},
};

// The row of a format name; null for a name that is none.
const TargetFormat *find_format(const std::string &name) {
  for (const TargetFormat &format : TARGET_FORMATS)
    if (name == format.name) return &format;
  return nullptr;
}

using FileIdentity = std::pair<uint64_t, uint64_t>; // device and inode

bool identity_of(const std::string &path, FileIdentity &identity) {
  HostEntry entry;
  if (path.empty() || dos_host().stat(path, entry) != 0) return false;
  identity = {entry.device, entry.inode};
  return true;
}

// The files that the FILEs name, found in one run before anything is written; sorted, so that a
// thousand FILEs cost one block of 16 bytes each. False, said on standard error, when they could
// not all be looked at (no memory left), as no output may then be written that could replace an
// input.
bool input_identities(const std::vector<std::string> &files, std::vector<FileIdentity> &inputs) {
  inputs.reserve(files.size());
  auto look_at_each = [&] {
    for (const std::string &file : files) {
      FileArgument argument = resolve_file_argument(file, cp932::from_locale(file));
      if (FileIdentity identity; identity_of(argument.host_path, identity))
        inputs.push_back(identity);
    }
    return 0;
  };
  bool looked = run_batch_without_load("", look_at_each) == 0;
  std::sort(inputs.begin(), inputs.end());
  return looked;
}

time_t created_time(const std::string &host_path) {
  const char *epoch = Host().environment("SOURCE_DATE_EPOCH");
  if (epoch && *epoch && std::strspn(epoch, "0123456789") == std::strlen(epoch))
    return static_cast<time_t>(std::strtoll(epoch, nullptr, 10));
  struct stat st;
  return ::stat(host_path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

std::string stem_of(const std::string &host_path) {
  std::string name = name_of(host_path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// While a file is written, the signals that would end the program wait: a library's temporary
// files have names for a moment, and the output's new file may have one.
class HeldSignals {
public:
  HeldSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                       SIGPROF, SIGXCPU, SIGPIPE})
      sigaddset(&ending, signal);
    sigprocmask(SIG_BLOCK, &ending, &saved_mask_);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &saved_mask_, nullptr); }
  HeldSignals(const HeldSignals &) = delete;
  HeldSignals &operator=(const HeldSignals &) = delete;

private:
  sigset_t saved_mask_;
};

// During a conversion a file grown beyond the limit of the process (ulimit -f) is a write error
// of that file, not the end of the program: SIGXFSZ is ignored, the write fails with EFBIG.
class FileSizeLimitAsError {
public:
  FileSizeLimitAsError() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &saved_);
  }
  ~FileSizeLimitAsError() { sigaction(SIGXFSZ, &saved_, nullptr); }
  FileSizeLimitAsError(const FileSizeLimitAsError &) = delete;
  FileSizeLimitAsError &operator=(const FileSizeLimitAsError &) = delete;

private:
  struct sigaction saved_ {};
};

bool read_from_start(int fd, std::string &bytes) {
  char buffer[65536];
  for (off_t at = 0;;) {
    ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string read_all(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

// The writer runs in a child process in a session of its own, which a signal to the program, its
// process group or its terminal does not reach, with the ending signals held: the workbook
// library's temporary files have names for a moment, and a child killed between the library's
// making one and its removing it would leave it. The program itself stays open to its signals
// meanwhile (Ctrl-C ends it at once); when it ends, the child still finishes, its temporaries
// removed. Its outcome comes back through a pipe: the reason, a NUL, the path.
WriteError write_in_child(const TargetFormat &format, const Source &source, int fd) {
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return {std::strerror(errno), ""};
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t child = fork();
  if (child < 0) {
    int error = errno;
    close(channel[0]);
    close(channel[1]);
    return {std::strerror(error), ""};
  }
  if (child == 0) {
    close(channel[0]);
    setsid();
    HeldSignals held;
    WriteError error = format.write("/proc/self/fd/" + std::to_string(fd), source);
    write_all(channel[1], error.reason + '\0' + error.path);
    _exit(error.reason.empty() ? 0 : 1);
  }
  close(channel[1]);
  std::string outcome = read_all(channel[0]);
  close(channel[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  if (WIFSIGNALED(status))
    // TRANSLATORS: the signal's name, such as SEGV.
    return {formatted(tr("the writer ended by %s"), sigabbrev_np(WTERMSIG(status))), ""};
  size_t nul = outcome.find('\0');
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (nul == std::string::npos || nul == 0) return {tr("the writer failed"), ""};
  return {outcome.substr(0, nul), outcome.substr(nul + 1)};
}

// The writer fills a file in memory, without a name (a workbook library writes to a path: it is
// given the file's /proc/self/fd path), so that nothing is left whatever ends the program; its
// bytes then replace the output whole, as a save replaces a worksheet (dos/replace_file.h): a
// failed conversion leaves an older output as it was.
WriteError write_replacing(const std::string &target, const TargetFormat &format,
                           const Source &source) {
  int fd = memfd_create("mta-convert", MFD_CLOEXEC);
  if (fd < 0) return {std::strerror(errno), ""};
  WriteError error = write_in_child(format, source, fd);
  std::string bytes;
  bool read = error.reason.empty() && read_from_start(fd, bytes);
  int read_error = errno;
  close(fd);
  if (!error.reason.empty()) return error;
  if (!read) return {std::strerror(read_error), ""};
  HeldSignals held;
  int replaced = replace_file(dos_host(), target, bytes);
  return {replaced < 0 ? std::strerror(-replaced) : "", ""};
}

// "files done of all" on standard error when it is a terminal and there is more than one FILE,
// taken off the line before anything else is written there, and at the end.
class Progress {
public:
  explicit Progress(size_t total) : total_(total), wanted_(total > 1 && isatty(STDERR_FILENO)) {}
  ~Progress() { clear(); }
  Progress(const Progress &) = delete;
  Progress &operator=(const Progress &) = delete;

  void clear() {
    if (on_line_) std::fputs("\r\033[K", stderr);
    on_line_ = false;
  }
  void show(size_t done) {
    if (!wanted_) return;
    std::fprintf(stderr, "\rmta: %s",
                 formatted(tr("%zu of %zu files converted"), done, total_).c_str());
    on_line_ = true;
  }

private:
  size_t total_;
  bool wanted_;
  bool on_line_ = false;
};

struct Conversion {
  const ConvertRequest &request;
  const TargetFormat &format;
  std::vector<FileIdentity> inputs; // sorted
  // The names written in this run: every output goes to the one directory.
  std::set<std::string> outputs;
};

// "out/" and "out" name the same directory, and outputs are shown as "out/X.csv".
std::string outdir_without_slash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// The loaded FILE written; false, said on standard error, when it was not.
bool convert_one(Conversion &conversion, const std::string &file, const std::string &host_path) {
  std::string stem = stem_of(host_path);
  std::string dir =
      conversion.request.outdir.empty() ? "." : outdir_without_slash(conversion.request.outdir);
  std::string output = dir + "/" + stem + conversion.format.extension;
  std::string shown = conversion.request.outdir.empty() ? output.substr(2) : output;
  FileIdentity identity;
  if (identity_of(output, identity) &&
      std::binary_search(conversion.inputs.begin(), conversion.inputs.end(), identity)) {
    report_failure(
        file, formatted(tr("%s would replace an input; give another --outdir"), shown.c_str()));
    return false;
  }
  std::string output_name = stem + conversion.format.extension;
  if (!conversion.outputs.insert(output_name).second) {
    report_failure(
        file, formatted(tr("%s is the output of an earlier FILE of the same name"), shown.c_str()));
    return false;
  }
  Source source{stem, created_time(host_path)};
  WriteError error = write_replacing(output, conversion.format, source);
  // The writer's buffers (a workbook's zip and deflate state, some 330 KiB) are free again, but
  // the pages they held stay dirty among the run's lists; handed back, a run over many files
  // costs what one does.
  ::malloc_trim(0);
  if (!error.reason.empty()) {
    report_failure(file, (error.path.empty() ? shown : error.path) + ": " + error.reason);
    return false;
  }
  return true;
}

bool is_directory(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string format_names() {
  std::string names;
  for (const TargetFormat &format : TARGET_FORMATS)
    names += (names.empty() ? "" : ", ") + std::string(format.name);
  return names;
}

bool is_format_name(const std::string &name) { return find_format(name) != nullptr; }

int run_convert(const ConvertRequest &request) {
  if (!request.outdir.empty() && !is_directory(request.outdir)) {
    report_failure(request.outdir, tr("no such directory (--outdir)"));
    return 1;
  }
  // The command line let only a name of format_names() through.
  const TargetFormat &format = *find_format(request.format);
  // Asked before any file is read or scratch file made: nothing can be converted without it.
  if (std::string missing = format.missing ? format.missing() : ""; !missing.empty()) {
    write_error_line(missing);
    return 1;
  }
  std::vector<FileIdentity> inputs;
  if (!input_identities(request.files, inputs)) return 1;
  Conversion conversion{request, format, std::move(inputs), {}};
  Progress progress(request.files.size());
  FileSizeLimitAsError file_size_limit;
  int code = 0;
  for (size_t i = 0; i < request.files.size(); ++i) {
    progress.clear();
    const std::string &file = request.files[i];
    auto output = [&](const std::string &host_path) {
      return convert_one(conversion, file, host_path);
    };
    if (run_batch(file, output) != 0) code = 1;
    progress.show(i + 1);
  }
  return code;
}
