// The state outside a run's functions. Every writable object that the program's layers define
// outside a function's frame is either started afresh by each run, through a ResetEachRun beside
// it (core/run_state.h; named <object>_each_run, as every one is), or named below with what
// resets it or why nothing must. The objects come from the symbol table of the layer archives
// (objdump), so a new global that is in neither place fails here, and so does an entry below
// whose object has gone. And the environment is read through the host (Host::environment), where
// tests and the batch runs give their own values, except by the terminal device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_mta.h"

namespace {

// An object that has no ResetEachRun: the file that defines it, its name (namespaces and
// argument lists left out, as writable_objects gives it; an empty file for any file) and what
// gives it its start value, or why it keeps its value across runs.
struct Unregistered {
  const char *file;
  const char *name;
  const char *reset;
};

const Unregistered UNREGISTERED[] = {
    // Constants whose value is computed, so that they lie in writable memory.
    {"", "operator\"\" _sj()::bytes", "a literal's Shift-JIS bytes, made at its first use"},
    {"console/diff_renderer.cpp", "CUT", "a constant"},
    {"console/diff_renderer.cpp", "BLANK", "a constant"},
    {"console/screen.cpp", "BLANK_TEXT", "a constant"},
    {"core/cp932.cpp", "cp932::utf8_in()::replacement", "a constant made at first use"},
    {"menus/environment_menu.cpp", "environment_menu_text()::text", "made from SETTINGS once"},
    {"menus/help.cpp", "help_lines()::LINES", "a constant table"},
    {"menus/settings.cpp", "settings()::SETTINGS", "a constant table"},
    {"menus/settings.cpp", "NO_MENU", "a constant"},
    // What the process holds, whichever run it is in.
    {"core/run_state.cpp", "run_objects()::objects", "the list of what each run resets"},
    {"core/cp932.cpp", "cp932::converter()::opened", "iconv converters, opened once"},
    {"core/messages.cpp", "tr_utf8()::utf8", "translations for the process's locale"},
    {"exchange/xlsxwriter_library.cpp", "xlsxwriter_library()::library", "loaded once"},
    {"exchange/xlsxwriter_library.cpp", "xlsxwriter_library()::loaded", "loaded once"},
    {"exchange/workbook_reader.cpp", "load_module()::tried", "the module, loaded once"},
    {"exchange/workbook_reader.cpp", "load_module()::function", "the module, loaded once"},
    {"dos/fatal.cpp", "stops_throw", "ThrowingFatalStops, a scope that puts it back"},
    {"dos/posix_host.cpp", "file_size_action_at_start", "ignore_file_size_signal, once"},
    {"dos/posix_host.cpp", "file_size_signal_ignored", "ignore_file_size_signal, once"},
    {"dos/directory_views.cpp", "open_scopes", "DirectoryActionScope, a scope"},
    {"dos/directory_views.cpp", "held_action", "CommandDirectoryAction, a scope"},
    {"dos/directory_views.cpp", "host_commands", "only counts up: it tells actions apart"},
    {"dos/directory_views.cpp", "directories", "dos_init, for a host it was not bound to"},
    {"core/cp932.cpp", "cp932::process_ambiguous_setting", "mta_main, from Host::environment"},
    // Set by the start-up of each run.
    {"console/keys.cpp", "keyboard", "keyboard_init"},
    {"console/keys.cpp", "resize_handler", "keyboard_init"},
    {"console/keys.cpp", "resize_pending", "keyboard_init"},
    {"console/keys.cpp", "control_codes_typed", "keyboard_init"},
    {"console/keys.cpp", "lead_byte_read", "keyboard_init; discard_typed_ahead"},
    {"console/keys.cpp", "waits", "only counts up: the directory views tell key waits apart"},
    {"console/line_editor.cpp", "before_cursor", "edit_line, at each edit"},
    {"console/line_editor.cpp", "after_cursor", "edit_line, at each edit"},
    {"console/screen.cpp", "device", "screen_init"},
    {"console/screen.cpp", "out_line", "screen_init"},
    {"console/screen.cpp", "out_position", "screen_init"},
    {"console/screen.cpp", "stream_line", "screen_init"},
    {"console/screen.cpp", "stream_position", "screen_init"},
    {"console/screen.cpp", "pause_mdelay", "set_pause_calibration, at start-up (app/program.cpp)"},
    {"dos/drives.cpp", "bound_host", "dos_init"},
    {"dos/drives.cpp", "drives", "dos_init"},
    {"dos/drives.cpp", "current_drive_index", "dos_init (start_in)"},
    {"dos/find.cpp", "find_attribute_mask", "dos_init"},
    {"dos/file_block.cpp", "remembered", "dos_init (forget_remembered_files)"},
    {"dos/file_block.cpp", "worksheet_input_block", "dos_init (close_all_files); each open"},
    {"dos/file_block.cpp", "output_block", "dos_init (close_all_files); each open"},
    {"dos/file_block.cpp", "preview_block", "dos_init (close_all_files); each open"},
    {"dos/file_block.cpp", "open_files", "dos_init (close_all_files unregisters each block)"},
    {"dos/file_block.cpp", "open_file_count", "dos_init (close_all_files unregisters each block)"},
    // The open terminal's: set when TerminalDevice::start takes the terminal, given back by
    // close (console/terminal.cpp); a signal handler reads them, so they are plain.
    {"console/terminal.cpp", "open_device", "TerminalDevice::start"},
    {"console/terminal.cpp", "curses_screen", "TerminalDevice::start"},
    {"console/terminal.cpp", "saved_modes", "TerminalDevice::start"},
    {"console/terminal.cpp", "program_modes", "TerminalDevice::start"},
    {"console/terminal.cpp", "saved_actions", "TerminalDevice::start (install_signal_handlers)"},
    {"console/terminal.cpp", "ending_caught", "TerminalDevice::start (install_signal_handlers)"},
    {"console/terminal.cpp", "foreign_actions", "TerminalDevice::start (install_signal_handlers)"},
    {"console/terminal.cpp", "foreign_count", "TerminalDevice::start (install_signal_handlers)"},
    {"console/terminal.cpp", "saved_mask", "TerminalDevice::start"},
    {"console/terminal.cpp", "resize_signalled", "taken by take_resize_signal"},
    {"console/terminal.cpp", "terminal_taken", "TerminalDevice::start and close"},
    {"console/terminal.cpp", "continued", "taken by take_continue_signal"},
    {"console/terminal.cpp", "restore_bytes", "TerminalDevice::start (prepare_restore_bytes)"},
    {"console/terminal.cpp", "restore_length", "TerminalDevice::start (prepare_restore_bytes)"},
    {"console/terminal.cpp", "normal_screen_at", "TerminalDevice::start (prepare_restore_bytes)"},
    {"console/terminal.cpp", "key_reports_asked", "TerminalDevice::start and close"},
    {"console/terminal.cpp", "restore_deadline", "start_restore_deadline, at each give-back"},
    {"console/terminal_keyboard.cpp", "bindings", "TerminalDevice::define_modified_keys"},
    {"console/terminal_keyboard.cpp", "next_free_code", "counts up: each binding its own code"},
};

// A demangled name without "(anonymous namespace)::", argument lists, template arguments and
// ABI tags: "(anonymous namespace)::help_lines()::LINES" is "help_lines()::LINES".
std::string plain_name(std::string name) {
  const std::string anonymous = "(anonymous namespace)::";
  for (size_t at; (at = name.find(anonymous)) != std::string::npos;)
    name.erase(at, anonymous.size());
  for (size_t at; (at = name.find("[abi:")) != std::string::npos;)
    name.erase(at, name.find(']', at) - at + 1);
  std::string out;
  int depth = 0;
  for (char c : name) {
    bool opens = c == '(' || c == '<', closes = c == ')' || c == '>';
    if (closes) --depth;
    if (depth == 0 && c != '<' && c != '>') out += c;
    if (opens) ++depth;
  }
  return out;
}

struct WritableObject {
  std::string file; // "console/keys.cpp"
  std::string name; // plain_name
};

// What the compiler or a sanitizer adds, not the program: they are no state of a run.
bool is_tool_made(const std::string &name) {
  for (const char *prefix : {"guard variable for ", "DW.ref.", "std::", "__asan", "___asan",
                             "__odr_asan", "__ubsan", "__sancov", ".L"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

// The objects in a writable section (.data, .bss and their thread-local kin, not .data.rel.ro,
// which is read-only once relocated) of every member of the archive of `layer`.
std::vector<WritableObject> writable_objects(const std::string &layer, const std::string &archive) {
  Outcome dump = shell_output("objdump -t -C '" + archive + "' 2>&1");
  EXPECT_EQ(dump.exit_code, 0) << dump.out;
  std::vector<WritableObject> objects;
  std::istringstream lines(dump.out);
  std::string line, member;
  for (; std::getline(lines, line);) {
    size_t format = line.find(":     file format");
    if (format != std::string::npos) {
      member = line.substr(0, format);
      if (member.size() > 2 && member.compare(member.size() - 2, 2, ".o") == 0)
        member.resize(member.size() - 2);
      continue;
    }
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab < 26 || line[23] != 'O') continue;
    std::string section = line.substr(25, tab - 25);
    bool writable = (section.rfind(".bss", 0) == 0 || section.rfind(".data", 0) == 0 ||
                     section.rfind(".tbss", 0) == 0 || section.rfind(".tdata", 0) == 0) &&
                    section.rfind(".data.rel.ro", 0) != 0;
    if (!writable) continue;
    std::string name = line.substr(line.find(' ', tab) + 1);
    if (name.rfind(".hidden ", 0) == 0) name.erase(0, 8);
    if (is_tool_made(name)) continue;
    objects.push_back({layer + "/" + member, plain_name(name)});
  }
  return objects;
}

std::vector<std::pair<std::string, std::string>> layer_archives() {
  std::vector<std::pair<std::string, std::string>> archives;
  std::istringstream list(MTA_LAYER_ARCHIVES);
  for (std::string path; std::getline(list, path, ',');) {
    size_t start = path.rfind("libmta_") + 7;
    archives.push_back({path.substr(start, path.rfind(".a") - start), path});
  }
  return archives;
}

std::string last_part(const std::string &name) {
  size_t at = name.rfind("::");
  return at == std::string::npos ? name : name.substr(at + 2);
}

const Unregistered *unregistered_entry(const WritableObject &object) {
  for (const auto &entry : UNREGISTERED)
    if (entry.name == object.name && (entry.file[0] == '\0' || entry.file == object.file))
      return &entry;
  return nullptr;
}

TEST(RunState, EveryWritableGlobalIsResetOrNamedWithWhatResetsIt) {
  if (shell_output("command -v objdump >/dev/null").exit_code != 0) GTEST_SKIP() << "no objdump";
  std::map<std::string, std::vector<WritableObject>> by_file;
  for (const auto &[layer, archive] : layer_archives())
    for (auto &object : writable_objects(layer, archive)) by_file[object.file].push_back(object);
  ASSERT_GT(by_file.size(), 5u) << "the archives gave no objects: " << MTA_LAYER_ARCHIVES;

  std::set<const Unregistered *> used;
  for (const auto &[file, objects] : by_file) {
    std::set<std::string> registered;
    for (const auto &object : objects) {
      const std::string part = last_part(object.name);
      const std::string suffix = "_each_run";
      if (part.size() > suffix.size() &&
          part.compare(part.size() - suffix.size(), suffix.size(), suffix) == 0)
        registered.insert(part.substr(0, part.size() - suffix.size()));
    }
    for (const auto &object : objects) {
      const std::string part = last_part(object.name);
      if (part.find("_each_run") != std::string::npos || registered.count(part)) continue;
      const Unregistered *entry = unregistered_entry(object);
      if (entry) {
        used.insert(entry);
        continue;
      }
      ADD_FAILURE() << file << ": " << object.name
                    << " is written but no run resets it: declare `const ResetEachRun " << part
                    << "_each_run(" << part
                    << ");` beside it, or name it in UNREGISTERED with what resets it";
    }
  }
  for (const auto &entry : UNREGISTERED)
    EXPECT_TRUE(used.count(&entry))
        << entry.file << ": " << entry.name << " is no longer there; take it out of UNREGISTERED";
}

// The files that may read the environment themselves: the host, and the terminal device for the
// variables that ncurses reads too (TERM, LINES, COLUMNS), so that both see the same values.
const char *const READ_THE_ENVIRONMENT[] = {"dos/posix_host.cpp", "console/terminal.cpp",
                                            "console/terminal_type.cpp"};

TEST(Environment, IsReadThroughTheHostOnly) {
  namespace fs = std::filesystem;
  const fs::path source = MTA_SOURCE_DIR;
  size_t files = 0;
  for (const auto &[layer, archive] : layer_archives()) {
    for (const auto &entry : fs::recursive_directory_iterator(source / layer)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      ++files;
      const std::string file = fs::relative(entry.path(), source).string();
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        bool reads =
            line.find("getenv") != std::string::npos || line.find("environ[") != std::string::npos;
        bool allowed = std::find(std::begin(READ_THE_ENVIRONMENT), std::end(READ_THE_ENVIRONMENT),
                                 file) != std::end(READ_THE_ENVIRONMENT);
        EXPECT_FALSE(reads && !allowed)
            << file << ":" << number << ": " << line
            << "\n  read it through the host: host.environment(name) (dos/host.h)";
      }
    }
  }
  EXPECT_GT(files, 100u);
}

} // namespace
