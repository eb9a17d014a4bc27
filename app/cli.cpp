// The process: command-line options in the GNU manner, the terminal, the program, the banner.
#include <cctype>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/cli.h"

#include "app/batch_report.h"
#include "app/command_files.h"
#include "app/convert.h"
#include "app/open_data.h"
#include "app/program.h"
#include "console/terminal.h"
#include "core/cp932.h"
#include "core/error_output.h"
#include "core/messages.h"
#include "dos/dos.h"
#include "dos/host.h"
#include "dos/host_paths.h"
#include "dos/replace_file.h"
#include "exchange/csv_export.h"

namespace {

// TRANSLATORS: the options and the words in capitals (FILE, CSV, WORKSHEET, DIR, FORMAT) stay as
// they are; each line ends where it does, within 80 columns.
const char *const USAGE_LINES =
    N_("Usage: mta [--open-as worksheet|csv] [FILE]\n"
       "  or:  mta --print [--framed] [--sjis] FILE\n"
       "  or:  mta --print --csv FILE\n"
       "  or:  mta --convert-to csv|xlsx [--outdir DIR] FILE...\n"
       "  or:  mta --import CSV WORKSHEET [--encoding cp932|utf-8] [--force]\n"
       "  or:  mta --import BOOK WORKSHEET [--sheet NAME] [--force]\n"
       "  or:  mta --help | --version\n");

// TRANSLATORS: as the usage lines; an option's text begins in column 15 as here.
const char *const HELP_TEXT =
    N_("Keyboard-driven worksheet calculator: one sheet of 7 columns (A to G) by 150 rows\n"
       "of Shift-JIS texts, formulas in 32-bit integers (+B2*C2, @SUM(D2..D6), @AVG(B2..B6)),\n"
       "worksheets saved as Shift-JIS comma-separated files, ruled text reports.\n"
       "\n"
       "With FILE, that worksheet is loaded at start-up and saved back to it; a FILE that\n"
       "does not exist is remembered as the name for the next save, and needs an 8.3 name.\n"
       "FILE is a DOS-style path on the drives that MTA_DRIVES maps (\\ or / between\n"
       "directories, 8.3 names or their aliases, any case), or any host path on them.\n"
       "A FILE that is a workbook (xlsx, ods) or a UTF-8 CSV (with a byte order mark,\n"
       "or named .csv with Japanese in UTF-8) opens as a new worksheet, saved as\n"
       "STEM.TXT beside it; the file itself is never written.\n"
       "\n"
       "  --print     load FILE, calculate it and write its text report to standard\n"
       "              output in the locale's encoding, without using the terminal\n"
       "  --framed    with --print: frame the table with ruled lines\n"
       "  --sjis      with --print: write the report's own Shift-JIS bytes, as the\n"
       "              interactive text report command writes them\n"
       "  --csv       with --print: write the values as UTF-8 CSV instead of the report\n"
       "  --convert-to FORMAT  load each FILE as --print does and write DIR/STEM.FORMAT\n"
       "              (STEM: the file's name without its extension); FORMAT is csv:\n"
       "              UTF-8, RFC 4180 quoting, the values of the used rows and columns;\n"
       "              or xlsx: an Excel workbook, its formulas live where other engines\n"
       "              compute mta's values, else values with the formula in a comment\n"
       "  --outdir DIR  with --convert-to: write into DIR (the current directory\n"
       "              when not given)\n"
       "  --import CSV WORKSHEET  write WORKSHEET from a CSV (- for standard input),\n"
       "              each field the text of its cell as if typed; refused with its row\n"
       "              and column, writing nothing, where a field does not fit a cell;\n"
       "              UTF-8 when it begins with a byte order mark or is valid UTF-8\n"
       "              with more than ASCII, else Shift-JIS\n"
       "  --encoding cp932|utf-8  with --import: read the CSV in that encoding\n"
       "  --import BOOK WORKSHEET  write WORKSHEET from a sheet of an xlsx or ods workbook:\n"
       "              formulas with an mta form as mta formulas, others as their values\n"
       "              (each named); refused with its cell where a cell does not fit\n"
       "  --sheet NAME  with --import of a workbook: read that sheet, not the first\n"
       "  --force     with --import: replace a WORKSHEET that exists\n"
       "  --open-as KIND  worksheet or csv: open FILE in the program as that kind\n"
       "  --help      display this help and exit\n"
       "  --version   output version information and exit\n"
       "  --          end of options; a FILE that begins with - follows it\n"
       "\n"
       "In the program, H or F1 shows the keys, Esc opens the menu, Esc Q Q quits.\n"
       "\n"
       "Environment:\n"
       "  MTA_DRIVES  drive letters for host directories: \"A=/home/me;B=/mnt/data\";\n"
       "              without it, A: is the host's / and mta starts in the current directory\n"
       "  MDELAY      pause calibration: a pause unit lasts MDELAY/532 ms (532 when unset,\n"
       "              0 for no pauses)\n"
       "  COMSPEC     the command interpreter of the screen-lines command (/bin/sh when unset)\n"
       "  MTA_AMBIGUOUS  narrow or wide: how the terminal draws characters of ambiguous\n"
       "              width (Greek, box drawing, circled digits); without it, mta asks\n"
       "              the terminal at start-up\n"
       "\n"
       "Exit status:\n"
       "  0  the program was quit through its menu, or a batch mode, --help or --version\n"
       "     succeeded\n"
       "  1  an internal fault; --print, --convert-to or --import could not read or write\n"
       "     a file (each failing FILE named on standard error), or standard output could\n"
       "     not be written\n"
       "  2  bad usage, a FILE that cannot be opened or made, or a terminal that mta cannot\n"
       "     drive (smaller than 80 columns by 8 lines, TERM unset or without cursor motion)\n"
       "\n"
       "Full documentation: man mta\n");

const char VERSION_TEXT[] = "mta " MTA_VERSION "\n"
                            "Copyright (C) 2026 the mta authors\n"
                            "License MIT: <https://opensource.org/licenses/MIT>\n"
                            "This is free software: you are free to change and redistribute it.\n"
                            "There is NO WARRANTY, to the extent permitted by law.\n";

enum class Mode { Interactive, Print, Convert, Import, Help, Version, BadUsage };

struct Options {
  Mode mode = Mode::Interactive;
  bool framed = false;
  bool sjis = false;
  bool csv = false;
  bool outdir_given = false;
  bool force = false;
  bool encoding_given = false;
  bool sheet_given = false;
  bool open_as_given = false;
  std::string format;
  std::string encoding;
  std::string sheet;
  std::string open_as;
  std::string outdir;
  std::vector<std::string> files;
  std::string error;
};

// The options and which go together. An option either chooses the run's mode (--help and
// --version win at once, as in GNU programs, whatever follows) or sets a flag that only that
// mode takes; an option with a value takes it after "=" or as the next word. A new option is a
// row here and its flag (or value) in Options.
struct OptionRow {
  const char *name;
  Mode mode;           // the mode it chooses, or the only one it goes with
  bool Options::*flag; // what it sets; nullptr for an option that chooses the mode
  bool wins_at_once = false;
  std::string Options::*value = nullptr; // where its value goes, for an option that takes one
  const char *value_name = "";
};
const OptionRow OPTION_ROWS[] = {
    {"--help", Mode::Help, nullptr, true},
    {"--version", Mode::Version, nullptr, true},
    {"--print", Mode::Print, nullptr},
    {"--framed", Mode::Print, &Options::framed},
    {"--sjis", Mode::Print, &Options::sjis},
    {"--csv", Mode::Print, &Options::csv},
    {"--convert-to", Mode::Convert, nullptr, false, &Options::format, "FORMAT"},
    {"--outdir", Mode::Convert, &Options::outdir_given, false, &Options::outdir, "DIR"},
    {"--import", Mode::Import, nullptr},
    {"--encoding", Mode::Import, &Options::encoding_given, false, &Options::encoding, "ENCODING"},
    {"--force", Mode::Import, &Options::force},
    {"--sheet", Mode::Import, &Options::sheet_given, false, &Options::sheet, "NAME"},
    {"--open-as", Mode::Interactive, &Options::open_as_given, false, &Options::open_as, "KIND"},
};

// Flags of one mode that do not go together: the CSV has no frame and is UTF-8.
const std::pair<const char *, const char *> EXCLUSIVE_FLAGS[] = {
    {"--csv", "--framed"},
    {"--csv", "--sjis"},
};

// How many FILEs a mode takes, and what is said when there are fewer or more.
struct ModeRow {
  Mode mode;
  size_t fewest, most;
  const char *too_few, *too_many;
};
const ModeRow MODE_ROWS[] = {
    {Mode::Interactive, 0, 1, "", N_("one FILE at most")},
    {Mode::Print, 1, 1, N_("--print needs a FILE"), N_("--print takes one FILE")},
    {Mode::Convert, 1, SIZE_MAX, N_("--convert-to needs a FILE"), ""},
    {Mode::Import, 2, 2, N_("--import needs a CSV or BOOK and a WORKSHEET"),
     N_("--import takes a CSV or BOOK and a WORKSHEET")},
};

// The row of an option word: its name alone, or for an option with a value "--name=value".
const OptionRow *find_option(std::string_view word) {
  for (const OptionRow &row : OPTION_ROWS) {
    std::string_view name = row.name;
    bool with_value = row.value && word.size() > name.size() && word[name.size()] == '=';
    if (word == name || (with_value && word.substr(0, name.size()) == name)) return &row;
  }
  return nullptr;
}

bool flag_given(const Options &options, const char *name) {
  const OptionRow *row = find_option(name);
  return row && row->flag && options.*row->flag;
}

// The option that chooses a mode, by which a flag names the mode it needs.
const char *mode_option(Mode mode) {
  for (const OptionRow &row : OPTION_ROWS)
    if (row.mode == mode && !row.flag) return row.name;
  // TRANSLATORS: what an option goes with when it is no mode's: "--open-as needs the
  // program's FILE".
  return tr("the program's FILE");
}

Options only(Mode mode) {
  Options options;
  options.mode = mode;
  return options;
}

void fail(Options &options, const std::string &error) {
  options.mode = Mode::BadUsage;
  options.error = error;
}

// The number of FILEs first, then each flag given against the mode it needs, in the rows' order,
// then the flags that exclude each other and the format.
void check_combination(Options &options) {
  for (const ModeRow &row : MODE_ROWS) {
    if (row.mode != options.mode) continue;
    if (options.files.size() < row.fewest) return fail(options, tr(row.too_few));
    if (options.files.size() > row.most) return fail(options, tr(row.too_many));
  }
  for (const OptionRow &row : OPTION_ROWS)
    if (row.flag && options.*row.flag && row.mode != options.mode)
      // TRANSLATORS: an option that goes only with another: "--framed needs --print".
      return fail(options, formatted(tr("%s needs %s"), row.name, mode_option(row.mode)));
  for (const auto &[one, other] : EXCLUSIVE_FLAGS)
    if (flag_given(options, one) && flag_given(options, other))
      return fail(options, formatted(tr("%s and %s do not go together"), one, other));
  if (options.mode == Mode::Convert && !is_format_name(options.format))
    fail(options, formatted(tr("unknown FORMAT '%s' for --convert-to (%s)"), options.format.c_str(),
                            format_names().c_str()));
  if (options.encoding_given && !encoding_named(options.encoding))
    fail(options, formatted(tr("unknown ENCODING '%s' for --encoding (cp932, utf-8)"),
                            options.encoding.c_str()));
  if (options.open_as_given && options.open_as != "worksheet" && options.open_as != "csv")
    fail(options, formatted(tr("unknown KIND '%s' for --open-as (worksheet, csv)"),
                            options.open_as.c_str()));
  else if (options.open_as_given && options.files.empty())
    fail(options, tr("--open-as needs a FILE"));
}

// The option's value, after "=" in its word or as the next word; false when there is none.
bool take_value(const OptionRow &row, int argc, char **argv, int &i, Options &options) {
  std::string_view word = argv[i];
  if (word.size() > std::strlen(row.name))
    options.*row.value = std::string(word.substr(std::strlen(row.name) + 1));
  else if (i + 1 < argc)
    options.*row.value = argv[++i];
  else
    return false;
  return !(options.*row.value).empty();
}

// A row's effect: its flag, or the mode it chooses (another mode chosen before is bad usage).
void take_option(const OptionRow &row, Options &options) {
  if (row.flag)
    options.*row.flag = true;
  else if (options.mode != Mode::Interactive && options.mode != row.mode)
    fail(options,
         formatted(tr("%s and %s do not go together"), mode_option(options.mode), row.name));
  else
    options.mode = row.mode;
}

// An option without its value, with "a" or "an" before the value's name: "--convert-to needs a
// FORMAT", "--import needs an ENCODING".
std::string needs_value(const OptionRow &row) {
  return std::strchr("AEIOU", row.value_name[0])
             ? formatted(tr("%s needs an %s"), row.name, row.value_name)
             : formatted(tr("%s needs a %s"), row.name, row.value_name);
}

Options parse_command_line(int argc, char **argv) {
  Options options;
  bool options_ended = false;
  for (int i = 1; i < argc && options.mode != Mode::BadUsage; ++i) {
    const char *word = argv[i];
    bool is_option = !options_ended && word[0] == '-' && word[1] != '\0';
    const OptionRow *row = is_option ? find_option(word) : nullptr;
    if (!is_option)
      options.files.push_back(word);
    else if (std::strcmp(word, "--") == 0)
      options_ended = true;
    else if (!row)
      fail(options, formatted(tr("unrecognized option '%s'"), word));
    else if (row->wins_at_once)
      return only(row->mode);
    else if (row->value && !take_value(*row, argc, argv, i, options))
      fail(options, needs_value(*row));
    else
      take_option(*row, options);
  }
  if (options.mode != Mode::BadUsage) check_combination(options);
  return options;
}

int bad_usage(const std::string &error) {
  write_error_line(error);
  std::fprintf(stderr, "%s%s\n", tr(USAGE_LINES), tr("Try 'mta --help' for more information."));
  return 2;
}

// Help and version go to standard output, which must take them.
int print_text(std::string_view text) { return write_to_standard_output(text) ? 0 : 1; }

int run_print(const Options &options) {
  ReportForm form = options.framed ? ReportForm::Framed : ReportForm::Plain;
  if (options.csv) {
    bool terminal = isatty(STDOUT_FILENO) == 1;
    return run_batch_report({options.files.front(), csv_writer(),
                             terminal ? OutputBytes::Utf8ForTerminal : OutputBytes::Utf8});
  }
  OutputBytes bytes = options.sjis ? OutputBytes::ShiftJis : OutputBytes::Locale;
  return run_batch_report({options.files.front(), report_writer(form), bytes});
}

// Before the screen covers standard error: every backup that an interrupted save left, by its
// whole path, which the message line may have to cut.
void report_leftover_backups(Host &host) {
  for (const std::string &backup : leftover_backups(host))
    write_error_line(
        formatted(tr("an interrupted save left the old contents in %s"), backup.c_str()));
}

// The command tail the program sees: the worksheet's DOS path, or empty. A FILE that cannot be
// opened or made is refused here, before the terminal is taken.
int run_interactive(const Options &options) {
  Host host;
  std::string command_line;
  std::optional<OpenedData> opened;
  if (!options.files.empty()) {
    FileArgument argument = file_argument(host, options.files.front());
    OpenAs kind = open_as(argument, options.open_as);
    std::string refused = kind == OpenAs::Worksheet ? refusal(options.files.front(), argument) : "";
    if (!refused.empty()) {
      write_error_line(refused);
      return 2;
    }
    command_line = argument.dos_path;
    if (kind != OpenAs::Worksheet) {
      opened = read_opened_data(options.files.front(), argument, kind);
      if (!opened) return 2;
    }
  }
  report_leftover_backups(host);
  std::string error;
  auto terminal = open_terminal(error);
  if (!terminal) {
    write_error_line(error);
    return 2;
  }
  int code = run_program(command_line, terminal->console(), terminal->keyboard(), host,
                         opened ? &*opened : nullptr);
  terminal->close();
  std::printf("%s\n", BANNER);
  return code;
}

// The locale named by the environment, as setlocale looks for it.
std::string named_locale(Host &host) {
  for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char *value = host.environment(name); value && *value) return value;
  return "";
}

bool names_utf8(std::string name) {
  for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

// Only the character set and the system's messages come from the locale; loading every category
// would cost a dozen files at each start for nothing the program uses. A UTF-8 locale that is
// named but not installed (as when ssh forwards LANG=ja_JP.UTF-8 to a machine without it) is
// taken as UTF-8 all the same.
void take_locale(Host &host) {
  if (!std::setlocale(LC_CTYPE, "") && names_utf8(named_locale(host)))
    std::setlocale(LC_CTYPE, "C.UTF-8");
  std::setlocale(LC_MESSAGES, "");
}

// The catalogues beside the program in a build tree (build/locale, which the tests run), else
// where the installation put them.
std::string messages_directory() {
  std::error_code error;
  std::filesystem::path beside =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "locale";
  if (!error && std::filesystem::is_directory(beside, error)) return beside.string();
  return MTA_LOCALEDIR;
}

// Once, before the program starts: a locale whose character set has no Japanese gets ASCII marks.
// The locale is named as a user knows it: by the name it was chosen by (the C library calls
// POSIX C); ANSI_X3.4-1968, its character set's name, says nothing to most.
void say_how_to_show_japanese() {
  if (cp932::locale_codeset() != cp932::Codeset::Ascii) return;
  const char *name = std::setlocale(LC_CTYPE, nullptr);
  if (!name || std::strcmp(name, "C") == 0)
    write_error_line(tr("the C locale cannot show Japanese, shown as ?? marks; set LANG=C.UTF-8"));
  else
    write_error_line(formatted(
        tr("the locale %s cannot show Japanese, shown as ?? marks; set LANG=C.UTF-8"), name));
}

// A current directory that cannot be named would be taken for another one, and saves would land
// there: refused before anything starts.
bool current_directory_named() {
  if (!Host().current_directory().empty()) return true;
  write_error_line(formatted(tr("the current directory cannot be named (its path is longer than "
                                "%d bytes, or it was removed); start mta in another directory"),
                             PATH_MAX));
  return false;
}

int run_mode(int argc, char **argv) {
  Host host;
  take_locale(host);
  take_messages(messages_directory());
  cp932::take_ambiguous_setting(host.environment("MTA_AMBIGUOUS"));
  Options options = parse_command_line(argc, argv);
  if (options.mode == Mode::Interactive ||
      (options.mode == Mode::Print && !options.sjis && !options.csv))
    say_how_to_show_japanese();
  switch (options.mode) {
  case Mode::Help: return print_text(std::string(tr(USAGE_LINES)) + tr(HELP_TEXT));
  case Mode::Version: return print_text(VERSION_TEXT);
  case Mode::BadUsage: return bad_usage(options.error);
  default: break;
  }
  if (!current_directory_named()) return 2;
  switch (options.mode) {
  case Mode::Convert:
    return run_convert({options.format, options.outdir, std::move(options.files)});
  case Mode::Import:
    return run_import({options.files[0], options.files[1], options.force,
                       encoding_named(options.encoding).value_or(CsvEncoding::Detect),
                       options.sheet});
  case Mode::Print: return run_print(options);
  default: return run_interactive(options);
  }
}

} // namespace

std::vector<std::string_view> option_names() {
  std::vector<std::string_view> names;
  for (const OptionRow &row : OPTION_ROWS) names.push_back(row.name);
  return names;
}

int mta_main(int argc, char **argv) {
  ignore_file_size_signal();
  try {
    return run_mode(argc, argv);
  } catch (const std::bad_alloc &) {
    // What ran out of memory is unwound: the terminal given back, the memory it held freed.
    close_all_files();
    write_error_line(tr("out of memory"));
    return 1;
  }
}
