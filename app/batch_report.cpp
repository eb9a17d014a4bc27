// The batch runs: start-up and the worksheet load on a virtual console, a keyboard that answers
// every key with 実行, and the real host; the invalid formulas that the load clears are noted;
// then the output, for --print the writer's lines on standard output, in the locale's encoding, as
// the Shift-JIS bytes that the menu commands write, or a UTF-8 writer's lines as they are.
#include "app/batch_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "app/command_files.h"
#include "app/program.h"
#include "console/keys.h"
#include "console/virtual_console.h"
#include "core/app_state.h"
#include "core/cp932.h"
#include "core/error_output.h"
#include "core/messages.h"
#include "core/sheet.h"
#include "dos/dos.h"
#include "dos/fatal.h"
#include "dos/host.h"
#include "dos/host_paths.h"
#include "files/worksheet.h"

namespace {

struct ClearedFormula {
  int col = 0;
  int row = 0;
  std::string text;
};

// A load asks nothing but the clean-up question, which the batch run answers itself; should
// anything else wait for a key, 実行 answers it.
class EnterKeyboard : public KeyboardDevice {
public:
  RawKey read_key() override { return {key_number::NONE, 0, key::ENTER}; }
  void discard() override {}
};

// The real host without pauses: nobody watches the messages of a batch run.
class BatchHost : public Host {
public:
  const char *environment(const char *name) override {
    return std::strcmp(name, "MDELAY") == 0 ? "0" : Host::environment(name);
  }
};

// A Shift-JIS text for standard error or a report line, in the locale's character set; the
// report drawn for a terminal that draws ambiguous-width characters wide where MTA_AMBIGUOUS says
// so.
std::string for_locale(std::string_view sjis_text, bool display) {
  bool wide = cp932::ambiguous_setting().value_or(false);
  return cp932::to_locale(sjis_text, display, wide);
}

// A UTF-8 line with each control character (C0 and DEL) as the mark the screen shows for it.
std::string with_control_marks(std::string_view utf8_line) {
  bool wide = cp932::ambiguous_setting().value_or(false);
  cp932::DisplayForm form = cp932::form_of(cp932::Codeset::Utf8, wide);
  std::string out;
  for (char c : utf8_line) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F)
      out += cp932::glyph(b, form).text;
    else
      out += c;
  }
  return out;
}

// Of the FILE, where the error is one FILE's.
void report_error(const std::string &file, std::string_view sjis_text) {
  write_error_line((file.empty() ? "" : file + ": ") + message_for_locale(sjis_text));
}

void report_cleared(const ClearedFormula &formula) {
  // TRANSLATORS: the cell (column letter, row number), then the formula's text.
  write_error_line(formatted(tr("%c%d: invalid formula cleared: %s"),
                             static_cast<char>('A' + formula.col - 1), formula.row,
                             for_locale(formula.text, false).c_str()));
}

// The directory part made current on its drive (as at start-up, but a refusal is an error); then
// the name loaded, each invalid formula noted in cleared. Returns whether the sheet was loaded;
// error_text says why not.
bool load_named_file(std::string_view name, std::vector<ClearedFormula> &cleared) {
  SplitPath parts = split_path(name);
  if (!parts.directory.empty()) {
    change_directory(parts.directory);
    if (!error_text.empty()) return false;
    if (parts.directory.size() >= 2 && parts.directory[1] == ':') select_drive(parts.directory[0]);
  }
  app.input_buffer.clear(); // a name too long for it stays empty, which the name test refuses
  app.input_buffer.set(parts.name);
  return load_worksheet([&cleared](int col, int row) {
    cleared.push_back({col, row, std::string(cell_text(col, row))});
  });
}

// Whether standard output took everything; false, said on standard error, with the reason.
bool standard_output_outcome(const std::string &reason) {
  if (reason.empty()) return true;
  write_error_line(formatted(tr("write error: %s"), reason.c_str()));
  return false;
}

// The FILE as the load names it: an existing host file by its DOS path; anything else as the
// program reads it, so that its error text says why not. Empty, said on standard error, for a
// FILE that the command line refuses.
std::string program_name(const std::string &file, std::string &host_path) {
  std::string dos_text = cp932::from_locale(file);
  FileArgument argument = resolve_file_argument(file, dos_text);
  if (argument.kind != ArgumentKind::ExistingFile) return dos_text;
  if (std::string refused = refusal(file, argument); !refused.empty()) {
    write_error_line(refused);
    return "";
  }
  host_path = argument.host_path;
  return argument.dos_path;
}

// The devices of a batch run, with the program started on them.
struct BatchDevices {
  BatchDevices() { start_program("", console, keyboard, host); }
  VirtualConsole console;
  EnterKeyboard keyboard;
  BatchHost host;
  DirectoryActionScope one_listing_per_action;
};

int load_and_write(const std::string &file, const BatchOutput &output) {
  BatchDevices devices;
  std::string host_path;
  std::string name = program_name(file, host_path);
  if (name.empty()) return 1;
  std::vector<ClearedFormula> cleared;
  bool loaded = load_named_file(name, cleared);
  for (const ClearedFormula &formula : cleared) report_cleared(formula);
  if (!loaded) {
    report_error(file, error_text.str());
    return 1;
  }
  return output(host_path) ? 0 : 1;
}

int guarded(const std::string &file, const std::function<int()> &body) {
  ThrowingFatalStops headless;
  try {
    return body();
  } catch (const FatalStop &stop) {
    report_error(file, stop.what());
    return 1;
  } catch (const std::bad_alloc &) { // this FILE only: the next one may well fit
    close_all_files();
    report_error(file, out_of_memory_text());
    return 1;
  }
}

} // namespace

std::string flush_outcome(FILE *stream) {
  if (std::fflush(stream) == 0 && !std::ferror(stream)) return "";
  return std::strerror(errno);
}

void StreamLineSink::put_line(std::string_view line) {
  if (!error_.empty()) return;
  std::string out;
  switch (bytes_) {
  case OutputBytes::ShiftJis: out = std::string(line) + "\r\n"; break;
  case OutputBytes::Utf8: out = std::string(line) + "\n"; break;
  case OutputBytes::Utf8ForTerminal: out = with_control_marks(line) + "\n"; break;
  case OutputBytes::Locale: out = for_locale(line, true) + "\n"; break;
  }
  if (std::fwrite(out.data(), 1, out.size(), stream_) != out.size()) error_ = std::strerror(errno);
}

std::string StreamLineSink::finish() {
  if (error_.empty()) error_ = flush_outcome(stream_);
  return error_;
}

int run_batch(const std::string &file, const BatchOutput &output) {
  return guarded(file, [&] { return load_and_write(file, output); });
}

int run_batch_without_load(const std::string &file, const std::function<int()> &body) {
  return guarded(file, [&] {
    BatchDevices devices;
    return body();
  });
}

int run_batch_report(const BatchReportRequest &request) {
  return run_batch(request.file, [&request](const std::string &) {
    StreamLineSink sink(stdout, request.bytes);
    request.writer(sink);
    return standard_output_outcome(sink.finish());
  });
}

bool write_to_standard_output(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return standard_output_outcome(flush_outcome(stdout));
}

void report_failure(const std::string &file, const std::string &reason) {
  write_error_line(file + ": " + reason);
}
