// The byte meter: the real program (build/mta, ncursesw) on a pseudo-terminal of 80 x 25 with
// TERM=xterm-256color, counting the bytes that reach the terminal for single keys and for the
// start-up to the first full screen, with the time to that screen and the peak memory of the run,
// the private dirty memory after the start and two keys, and timing Esc from the key to the first
// byte of its answer, sent as the legacy byte and as the report CSI 27 u. The terminal answers the
// program's start-up question about ambiguous-width characters at once.
//
// Output: one "name value unit" line a figure, for bench/run. --dump also shows each step's bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bench/sheets.h"

namespace {

using Clock = std::chrono::steady_clock;

// Output has ended when nothing more comes for this long (shorter for the keys that only lead to
// the measured ones).
constexpr auto QUIET = std::chrono::milliseconds(150);
constexpr auto SETUP_QUIET = std::chrono::milliseconds(40);
constexpr int STARTS = 15;
constexpr int ESCAPES = 20; // an even number: the main menu opens and closes again

const char RIGHT[] = "\033OC";
const char DOWN[] = "\033OB";
const char PAGE_DOWN[] = "\033[6~";
const char ENTER[] = "\r";
const char BACKSPACE[] = "\x7f";

bool dump = false;

// A program under measurement: how it is started on a sheet, how it takes a number and quits.
struct Program {
  const char *label;
  const char *binary;
  std::vector<std::string> begin_entry; // the keys before the number of an entry
  std::vector<std::string> quit;
  const char *sheet_extension;
};

const Program MTA = {
    "mta",
    MTA_BINARY,
    {"\r", BACKSPACE, BACKSPACE, BACKSPACE, BACKSPACE, BACKSPACE, BACKSPACE, BACKSPACE, BACKSPACE},
    {"\033", "Q", "Q"},
    ".TXT"};
// sc itself, measured on the same sheets where it is installed.
const Program SC = {"sc", "/usr/bin/sc", {"="}, {"q", "n"}, ".sc"};
// A program that prints one line and ends: what starting any program costs on this machine.
const Program PRINT_A_LINE = {"echo", "/bin/echo", {}, {}, ""};

struct Run {
  pid_t pid = -1;
  int master = -1;
  Clock::time_point started;
};

[[noreturn]] void fail(const char *what) {
  std::perror(what);
  std::exit(1);
}

Run start_program(const Program &program, const std::filesystem::path &dir,
                  const std::string &sheet) {
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  Run run;
  int slave = -1;
  if (openpty(&run.master, &slave, nullptr, nullptr, &size) != 0) fail("openpty");
  run.started = Clock::now();
  run.pid = fork();
  if (run.pid < 0) fail("fork");
  if (run.pid == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(run.master);
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("MDELAY", "0", 1);
    for (const char *name : {"MTA_DRIVES", "LINES", "COLUMNS", "SCRC"}) unsetenv(name);
    if (sheet.empty())
      execl(program.binary, program.label, static_cast<char *>(nullptr));
    else
      execl(program.binary, program.label, sheet.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  close(slave);
  return run;
}

// The start-up question (the cursor home, one ambiguous-width character, a cursor position request)
// answered as a terminal that draws that character one column wide answers it.
void answer_questions(const Run &run, const std::string &bytes, size_t &scanned) {
  const std::string question = "\033[6n";
  for (size_t at; (at = bytes.find(question, scanned)) != std::string::npos;) {
    scanned = at + question.size();
    const char answer[] = "\033[1;2R";
    if (write(run.master, answer, sizeof answer - 1) != sizeof answer - 1) fail("write");
  }
}

// Everything the program writes until it has been quiet for a while; last is the time of the
// last byte.
std::string drain(const Run &run, Clock::time_point &last,
                  std::chrono::milliseconds quiet = QUIET) {
  std::string bytes;
  size_t scanned = 0;
  last = Clock::now();
  for (;;) {
    struct pollfd p = {run.master, POLLIN, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(last + quiet - Clock::now());
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    ssize_t n = read(run.master, buffer, sizeof buffer);
    if (n <= 0) break;
    last = Clock::now();
    bytes.append(buffer, static_cast<size_t>(n));
    answer_questions(run, bytes, scanned);
  }
  return bytes;
}

void send(const Run &run, const std::string &keys) {
  if (write(run.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    fail("write");
}

// Keys that lead to a measured one, one at a time: the program drops keys typed ahead.
void lead(const Run &run, const std::string &key, int times = 1) {
  Clock::time_point last;
  for (int i = 0; i < times; ++i) {
    send(run, key);
    drain(run, last, SETUP_QUIET);
  }
}

void show_bytes(const std::string &name, const std::string &bytes) {
  if (!dump) return;
  std::printf("# %s:", name.c_str());
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    c < 32 || c == 127 ? std::printf("^%c", c ^ 64) : std::printf("%c", c);
  }
  std::printf("\n");
}

void report(const Program &program, const std::string &name, double value, const char *unit) {
  std::printf("%s %s %.3f %s\n", program.label, name.c_str(), value, unit);
}

// The bytes one key sends to the terminal.
void measure_key(const Program &program, const Run &run, const char *name, const std::string &key) {
  send(run, key);
  Clock::time_point last;
  std::string bytes = drain(run, last);
  show_bytes(name, bytes);
  report(program, std::string(name) + "_bytes", static_cast<double>(bytes.size()), "bytes");
}

// Quits through the menu and returns the peak resident memory of the run in KiB.
long finish(const Program &program, const Run &run) {
  for (const std::string &key : program.quit) lead(run, key);
  int status = 0;
  struct rusage usage {};
  if (wait4(run.pid, &status, 0, &usage) < 0) fail("wait4");
  close(run.master);
  return usage.ru_maxrss;
}

// The median of several starts: the time to the last byte of the first screen.
void measure_start_up(const Program &program, const std::filesystem::path &dir,
                      const std::string &sheet, const std::string &name) {
  std::vector<double> times;
  std::string bytes;
  long memory = 0;
  for (int i = 0; i < STARTS; ++i) {
    Run run = start_program(program, dir, sheet);
    Clock::time_point last;
    bytes = drain(run, last);
    times.push_back(std::chrono::duration<double, std::milli>(last - run.started).count());
    memory = std::max(memory, finish(program, run));
  }
  std::sort(times.begin(), times.end());
  show_bytes(name, bytes);
  report(program, name + "_bytes", static_cast<double>(bytes.size()), "bytes");
  report(program, name + "_time", times[times.size() / 2], "ms");
  report(program, name + "_memory", static_cast<double>(memory), "KiB");
}

// The keys, each from where the one before left the cursor, on the typical sheet.
void measure_keys(const Program &program, const std::filesystem::path &dir) {
  Run run = start_program(program, dir, std::string("TYPICAL") + program.sheet_extension);
  Clock::time_point last;
  drain(run, last);
  measure_key(program, run, "right", RIGHT);
  measure_key(program, run, "down", DOWN);
  lead(run, DOWN, 20);
  measure_key(program, run, "scroll", DOWN);
  measure_key(program, run, "page_down", PAGE_DOWN);
  for (const std::string &key : program.begin_entry) lead(run, key);
  lead(run, "4");
  lead(run, "2");
  measure_key(program, run, "entry", ENTER);
  report(program, "keys_memory", static_cast<double>(finish(program, run)), "KiB");
}

// Private_Dirty of the process in KiB (/proc/PID/smaps_rollup): the memory that it alone costs
// the machine, without the pages of files and shared libraries that every process shares.
long private_dirty(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  const std::string field = "Private_Dirty:";
  for (std::string line; std::getline(rollup, line);)
    if (line.starts_with(field)) return std::stol(line.substr(field.size()));
  return -1;
}

// The median private memory after the start on the typical sheet and two keys (→ ↓), and the
// largest peak resident memory of those runs.
void measure_private_memory(const Program &program, const std::filesystem::path &dir) {
  std::vector<long> dirty;
  long peak = 0;
  for (int i = 0; i < STARTS; ++i) {
    Run run = start_program(program, dir, std::string("TYPICAL") + program.sheet_extension);
    Clock::time_point last;
    drain(run, last);
    lead(run, RIGHT);
    lead(run, DOWN);
    dirty.push_back(private_dirty(run.pid));
    peak = std::max(peak, finish(program, run));
  }
  std::sort(dirty.begin(), dirty.end());
  report(program, "private_dirty", static_cast<double>(dirty[dirty.size() / 2]), "KiB");
  report(program, "private_peak", static_cast<double>(peak), "KiB");
}

// Milliseconds from the key to the first byte of the answer, the rest of the answer then read.
double first_byte_after(const Run &run, const std::string &key) {
  auto sent = Clock::now();
  send(run, key);
  struct pollfd p = {run.master, POLLIN, 0};
  if (poll(&p, 1, 2000) <= 0) fail("no answer to Esc");
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
  Clock::time_point last;
  drain(run, last, SETUP_QUIET);
  return ms;
}

// Esc at the worksheet opens the main menu and closes it again: the median time to the first
// byte of that, for the legacy byte (ncurses waits its escape delay for a sequence to go on) and
// for the report of a terminal asked for unambiguous keys (no wait).
void measure_escape(const Program &program, const std::filesystem::path &dir) {
  Run run = start_program(program, dir, std::string("TYPICAL") + program.sheet_extension);
  Clock::time_point last;
  drain(run, last);
  const std::pair<const char *, std::string> forms[] = {{"esc_legacy", "\033"},
                                                        {"esc_report", "\033[27u"}};
  for (const auto &[name, key] : forms) {
    std::vector<double> times;
    for (int i = 0; i < ESCAPES; ++i) times.push_back(first_byte_after(run, key));
    std::sort(times.begin(), times.end());
    report(program, std::string(name) + "_time", times[times.size() / 2], "ms");
  }
  finish(program, run);
}

void measure(const Program &program, const std::filesystem::path &dir) {
  measure_keys(program, dir);
  measure_private_memory(program, dir);
  std::string extension = program.sheet_extension;
  measure_start_up(program, dir, "TYPICAL" + extension, "start_typical");
  measure_start_up(program, dir, "HEAVIEST" + extension, "start_heaviest");
  measure_start_up(program, dir, "", "start_empty");
}

void write_file(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char **argv) {
  dump = argc > 1 && std::strcmp(argv[1], "--dump") == 0;
  // The binaries just built written back to disk, so that their pages are clean: a page of the
  // file not yet written out would count as the program's private dirty memory.
  sync();
  char pattern[] = "/tmp/mta-meter-XXXXXX";
  if (!mkdtemp(pattern)) fail("mkdtemp");
  std::filesystem::path dir = pattern;
  write_file(dir / "TYPICAL.TXT", typical_sheet_file());
  write_file(dir / "HEAVIEST.TXT", heaviest_sheet_file());
  write_file(dir / "TYPICAL.sc", sc_sheet_file(typical_sheet_file()));
  write_file(dir / "HEAVIEST.sc", sc_sheet_file(heaviest_sheet_file()));
  measure(MTA, dir);
  measure_escape(MTA, dir);
  if (access(SC.binary, X_OK) == 0) measure(SC, dir);
  measure_start_up(PRINT_A_LINE, dir, "", "start_floor");
  std::filesystem::remove_all(dir);
  return 0;
}
