// Directories of many entries: generated directories of 2,000, 20,000 and 100,000 small files,
// with long names sharing a prefix (longfilename_000001.csv ...) or all 8.3 (F00001.TXT ...),
// each with a subdirectory "sub" holding one worksheet; and a tree 20 levels deep with 2,000
// entries a level. Measured: the real program's --print there and from the subdirectory, a bare
// listing of the directory by ls -f beside it (the floor), and on the headless program the
// start-up with a worksheet there and in the subdirectory, the file selector drawn after its
// key (in a directory that changed since the program last looked), a move in it, and a save
// over the loaded worksheet (to the overwrite question, then its answer).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/program.h"
#include "bench/timed_keys.h"
#include "dos/dos_entries.h"
#include "tests/support/temporary_directory.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SIZES[] = {2000, 20000, 100000};
constexpr int DEEP_LEVELS = 20;
constexpr int DEEP_ENTRIES = 2000;
const char SHEET[] = "a,b,c\r\n1,2,3\r\n";

// Where the directories are generated: one temporary root for the whole run, drive A:, removed
// at its end.

const fs::path &generated_root() {
  static TemporaryDirectory root("mta-dir-bench");
  return root.path;
}

void write_sheet(const fs::path &path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, SHEET, sizeof SHEET - 1) < 0 || ::close(fd) != 0) std::abort();
}

std::string numbered(const char *format, int n) {
  char name[64];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

enum class Names { Long, Short };

const char *file_format(Names names) {
  return names == Names::Long ? "longfilename_%06d.csv" : "F%05d.TXT";
}
// The DOS name of the first file, which the worksheet of each case is.
const char *first_file(Names names) { return names == Names::Long ? "LONGFI~1.CSV" : "F00001.TXT"; }

// count files (numbered from 1) and the subdirectory with the first of them.
void fill(const fs::path &dir, Names names, int count) {
  fs::create_directories(dir / "sub");
  for (int n = 1; n <= count; ++n) write_sheet(dir / numbered(file_format(names), n));
  write_sheet(dir / "sub" / numbered(file_format(names), 1));
}

// A directory of the kind and size, made once in a run.
const fs::path &directory(Names names, int count) {
  static std::map<std::pair<Names, int>, fs::path> made;
  auto [it, added] = made.try_emplace({names, count});
  if (added) {
    it->second = generated_root() / numbered(names == Names::Long ? "long_%d" : "short_%d", count);
    fill(it->second, names, count);
  }
  return it->second;
}

// The bottom of a tree of levels with long names, each level a directory of 2,000 entries.
const fs::path &deep_directory() {
  static fs::path bottom = [] {
    fs::path dir = generated_root() / "deep";
    for (int level = 0; level < DEEP_LEVELS; ++level) {
      fs::create_directories(dir);
      for (int n = 1; n < DEEP_ENTRIES; ++n)
        write_sheet(dir / numbered(file_format(Names::Long), n));
      dir /= "next level directory";
    }
    fs::create_directories(dir);
    write_sheet(dir / numbered(file_format(Names::Long), 1));
    return dir;
  }();
  return bottom;
}

// The directory changes (a file comes and goes), so that the program lists it anew.
void touch(const fs::path &dir) {
  write_sheet(dir / "touched");
  fs::remove(dir / "touched");
}

// ---- the real program as a process ----

// Runs the program with its output to /dev/null in dir; the time from start to exit.
double run_process(const fs::path &dir, const std::vector<std::string> &argv) {
  auto started = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || chdir(dir.c_str()) != 0) _exit(127);
    setenv("MTA_DRIVES", ("A=" + generated_root().string()).c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<char *> args;
    for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return std::chrono::duration<double>(Clock::now() - started).count();
}

void time_process(benchmark::State &state, const fs::path &dir,
                  const std::vector<std::string> &argv) {
  for (auto _ : state) state.SetIterationTime(run_process(dir, argv));
}

// ---- the headless program ----

// The headless program in dir, on drive A: over the generated root.
void set_up(Scenario &scenario, const fs::path &dir) {
  scenario.host.env["MTA_DRIVES"] = "A=" + generated_root().string();
  scenario.host.start_directory = dir.string();
}

void time_keys_in(benchmark::State &state, const fs::path &dir, const std::string &command_line,
                  const KeyPlan &plan) {
  Scenario scenario;
  set_up(scenario, dir);
  time_keys(state, scenario, command_line, plan);
}

struct Stop {};

// The start-up, from the program's start until it asks for its first key.
class FirstKey : public KeyboardDevice {
public:
  RawKey read_key() override {
    asked = Clock::now();
    throw Stop{};
  }
  void discard() override {}
  Clock::time_point asked;
};

void time_start_up(benchmark::State &state, const fs::path &dir, const std::string &command_line) {
  Scenario scenario;
  set_up(scenario, dir);
  for (auto _ : state) {
    FirstKey keyboard;
    forget_directory_views(); // each start-up a process of its own
    auto started = Clock::now();
    try {
      run_program(command_line, scenario.console, keyboard, scenario.host);
    } catch (const Stop &) {}
    state.SetIterationTime(std::chrono::duration<double>(keyboard.asked - started).count());
  }
}

// ---- the cases ----

std::string kind_label(Names names, int count) {
  return (names == Names::Long ? "long_" : "short_") + std::to_string(count);
}

// A few iterations a repetition: the untimed steps of some cases (the save's question at 100,000
// entries) cost far more than the timed one.
constexpr int ITERATIONS = 3;

void add(const std::string &name, std::function<void(benchmark::State &)> run) {
  benchmark::RegisterBenchmark(name.c_str(), run)
      ->UseManualTime()
      ->Iterations(ITERATIONS)
      ->Unit(benchmark::kMillisecond);
}

void register_size(Names names, int count) {
  std::string label = kind_label(names, count);
  auto dir = [names, count] { return directory(names, count); };
  std::string file = first_file(names);
  add("dir_ls/" + label, [=](auto &state) { time_process(state, dir(), {"/bin/ls", "-f", "."}); });
  add("dir_print/" + label, [=](auto &state) {
    time_process(state, dir(), {MTA_BINARY, "--print", file});
  });
  add("dir_selector/" + label, [=](auto &state) {
    fs::path d = dir();
    time_keys_in(state, d, "", {"<Esc>F", {"<Esc>F"}, "R", [d] { touch(d); }});
  });
  if (names == Names::Short) return;
  add("dir_print_sub/" + label, [=](auto &state) {
    time_process(state, dir() / "sub", {MTA_BINARY, "--print", file});
  });
  add("dir_start/" + label, [=](auto &state) { time_start_up(state, dir(), file); });
  add("dir_start_sub/" + label, [=](auto &state) { time_start_up(state, dir() / "sub", file); });
  add("dir_move/" + label, [=](auto &state) {
    time_keys_in(state, dir(), "", {"<Esc>FR", {"<Up>"}, "<Down>"});
  });
  add("dir_question/" + label, [=](auto &state) {
    time_keys_in(state, dir(), file, {"<Esc>FS<Enter>", {"Y<Esc>FS"}, "<Enter>"});
  });
  add("dir_save/" + label, [=](auto &state) {
    time_keys_in(state, dir(), file, {"", {"<Esc>FS<Enter>"}, "Y"});
  });
}

const bool registered = [] {
  for (Names names : {Names::Long, Names::Short})
    for (int count : SIZES) register_size(names, count);
  add("dir_print_deep/long_2000", [](auto &state) {
    time_process(state, deep_directory(), {MTA_BINARY, "--print", first_file(Names::Long)});
  });
  return true;
}();

} // namespace
