// The process: command-line options in the GNU manner, the terminal, the program, the banner.
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_report.h"
#include "app/batch_run.h"
#include "app/command_files.h"
#include "app/convert.h"
#include "app/program.h"
#include "console/terminal.h"
#include "core/cp932.h"
#include "dos/dos.h"
#include "dos/host.h"
#include "dos/host_paths.h"

namespace {

const char USAGE_LINES[] = "Usage: mta [FILE]\n"
                           "  or:  mta --print [--framed] [--sjis] FILE\n"
                           "  or:  mta --print --csv FILE\n"
                           "  or:  mta --convert-to csv [--outdir DIR] FILE...\n"
                           "  or:  mta --import CSV WORKSHEET [--force]\n"
                           "  or:  mta --help | --version\n";

const char HELP_TEXT[] =
    "Keyboard-driven worksheet calculator: one sheet of 7 columns (A to G) by 150 rows\n"
    "of Shift-JIS texts, formulas in 32-bit integers (+B2*C2, @SUM(D2..D6), @AVG(B2..B6)),\n"
    "worksheets saved as Shift-JIS comma-separated files, ruled text reports.\n"
    "\n"
    "With FILE, that worksheet is loaded at start-up and saved back to it; a FILE that\n"
    "does not exist is remembered as the name for the next save, and needs an 8.3 name.\n"
    "FILE is a DOS-style path on the drives that MTA_DRIVES maps (\\ or / between\n"
    "directories, 8.3 names or their aliases, any case), or any host path on them.\n"
    "\n"
    "  --print     load FILE, calculate it and write its text report to standard\n"
    "              output in the locale's encoding, without using the terminal\n"
    "  --framed    with --print: frame the table with ruled lines\n"
    "  --sjis      with --print: write the report's own Shift-JIS bytes, as the\n"
    "              interactive text report command writes them\n"
    "  --csv       with --print: write the values as UTF-8 CSV instead of the report\n"
    "  --convert-to FORMAT  load each FILE as --print does and write DIR/STEM.FORMAT\n"
    "              (STEM: the file's name without its extension); FORMAT is csv:\n"
    "              UTF-8, RFC 4180 quoting, the values of the used rows and columns\n"
    "  --outdir DIR  with --convert-to: write into DIR (the current directory\n"
    "              when not given)\n"
    "  --import CSV WORKSHEET  write WORKSHEET from a UTF-8 CSV, each field the text of\n"
    "              its cell as if typed; refused with its row and column, writing\n"
    "              nothing, where a field does not fit a cell\n"
    "  --force     with --import: replace a WORKSHEET that exists\n"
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
    "Full documentation: man mta\n";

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
  bool force = false;
  std::string format;
  std::string outdir;
  bool outdir_given = false;
  std::vector<std::string> files;
  std::string error;
};

void fail(Options &options, const std::string &error) {
  options.mode = Mode::BadUsage;
  options.error = error;
}

void set_mode(Options &options, Mode mode, const char *word) {
  if (options.mode != Mode::Interactive && options.mode != mode)
    return fail(options, std::string(word) + " goes with no other mode");
  options.mode = mode;
}

// An option's value: after "=" in the same word, or the next word.
bool take_value(int argc, char **argv, int &i, const char *name, std::string &value) {
  std::string_view word = argv[i];
  size_t length = std::strlen(name);
  if (word.size() > length && word[length] == '=') {
    value = std::string(word.substr(length + 1));
    return true;
  }
  if (i + 1 >= argc) return false;
  value = argv[++i];
  return true;
}

bool is_option_with_value(std::string_view word, const char *name) {
  std::string_view n = name;
  return word == n ||
         (word.size() > n.size() && word.substr(0, n.size()) == n && word[n.size()] == '=');
}

// Takes one option word (and its value); returns false on a word that is no option of ours.
bool take_option(int argc, char **argv, int &i, Options &options) {
  const char *word = argv[i];
  if (std::strcmp(word, "--print") == 0)
    set_mode(options, Mode::Print, word);
  else if (std::strcmp(word, "--import") == 0)
    set_mode(options, Mode::Import, word);
  else if (std::strcmp(word, "--framed") == 0)
    options.framed = true;
  else if (std::strcmp(word, "--sjis") == 0)
    options.sjis = true;
  else if (std::strcmp(word, "--csv") == 0)
    options.csv = true;
  else if (std::strcmp(word, "--force") == 0)
    options.force = true;
  else if (is_option_with_value(word, "--convert-to")) {
    set_mode(options, Mode::Convert, "--convert-to");
    if (!take_value(argc, argv, i, "--convert-to", options.format))
      fail(options, "--convert-to needs a FORMAT (" + format_names() + ")");
  } else if (is_option_with_value(word, "--outdir")) {
    options.outdir_given = true;
    if (!take_value(argc, argv, i, "--outdir", options.outdir) || options.outdir.empty())
      fail(options, "--outdir needs a DIR");
  } else
    return false;
  return true;
}

Options only(Mode mode) {
  Options options;
  options.mode = mode;
  return options;
}

// The option that needs a mode it is not given with, or none.
const char *misplaced_option(const Options &options) {
  if (options.mode != Mode::Print && (options.framed || options.sjis || options.csv))
    return options.framed ? "--framed" : options.sjis ? "--sjis" : "--csv";
  if (options.mode != Mode::Convert && options.outdir_given) return "--outdir";
  if (options.mode != Mode::Import && options.force) return "--force";
  return nullptr;
}

const char *needed_mode(const char *option) {
  if (std::strcmp(option, "--outdir") == 0) return "--convert-to";
  if (std::strcmp(option, "--force") == 0) return "--import";
  return "--print";
}

// The combinations that make sense: --framed, --sjis or --csv (one of them) only with --print,
// which takes exactly one FILE; --outdir only with --convert-to, which takes one FILE or more;
// --force only with --import, which takes a CSV and a WORKSHEET.
void check_combination(Options &options) {
  size_t files = options.files.size();
  if (const char *option = misplaced_option(options))
    fail(options, std::string(option) + " needs " + needed_mode(option));
  else if (options.mode == Mode::Print && files != 1)
    fail(options, files == 0 ? "--print needs a FILE" : "--print takes one FILE");
  else if (options.csv && (options.framed || options.sjis))
    fail(options, "--csv goes with neither --framed nor --sjis");
  else if (options.mode == Mode::Convert && !is_format_name(options.format))
    fail(options, "--convert-to: unknown FORMAT '" + options.format + "' (" + format_names() + ")");
  else if (options.mode == Mode::Convert && files == 0)
    fail(options, "--convert-to needs a FILE");
  else if (options.mode == Mode::Import && files != 2)
    fail(options, "--import takes a CSV and a WORKSHEET");
  else if (options.mode == Mode::Interactive && files > 1)
    fail(options, "one FILE at most");
}

// --help and --version win at once, as in GNU programs; anything else is checked at the end.
Options parse_command_line(int argc, char **argv) {
  Options options;
  bool options_ended = false;
  for (int i = 1; i < argc && options.mode != Mode::BadUsage; ++i) {
    const char *word = argv[i];
    bool is_option = !options_ended && word[0] == '-' && word[1] != '\0';
    if (!is_option)
      options.files.push_back(word);
    else if (std::strcmp(word, "--") == 0)
      options_ended = true;
    else if (std::strcmp(word, "--help") == 0)
      return only(Mode::Help);
    else if (std::strcmp(word, "--version") == 0)
      return only(Mode::Version);
    else if (!take_option(argc, argv, i, options))
      fail(options, std::string("unrecognized option '") + word + "'");
  }
  if (options.mode != Mode::BadUsage) check_combination(options);
  return options;
}

int bad_usage(const std::string &error) {
  std::fprintf(stderr, "mta: %s\n%sTry 'mta --help' for more information.\n", error.c_str(),
               USAGE_LINES);
  return 2;
}

// Help and version go to standard output, which must take them.
int print_text(std::string_view text) {
  bool written = write_standard_output(text);
  return finish_standard_output() && written ? 0 : 1;
}

int run_print(const Options &options) {
  return run_batch_report({options.files.front(), options.framed, options.sjis, options.csv});
}

// The command tail the program sees: the worksheet's DOS path, or empty. A FILE that cannot be
// opened or made is refused here, before the terminal is taken.
int run_interactive(const Options &options) {
  Host host;
  std::string command_line;
  if (!options.files.empty()) {
    FileArgument argument = file_argument(host, options.files.front());
    std::string refused = refusal(options.files.front(), argument);
    if (!refused.empty()) {
      std::fprintf(stderr, "mta: %s\n", refused.c_str());
      return 2;
    }
    command_line = argument.dos_path;
  }
  std::string error;
  auto terminal = open_terminal(error);
  if (!terminal) {
    std::fprintf(stderr, "mta: %s\n", error.c_str());
    return 2;
  }
  int code = run_program(command_line, terminal->console(), terminal->keyboard(), host);
  terminal->close();
  std::printf("%s\n", BANNER);
  return code;
}

// The locale named by the environment, as setlocale looks for it.
std::string named_locale() {
  for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char *value = std::getenv(name); value && *value) return value;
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
void take_locale() {
  if (!std::setlocale(LC_CTYPE, "") && names_utf8(named_locale()))
    std::setlocale(LC_CTYPE, "C.UTF-8");
  std::setlocale(LC_MESSAGES, "");
}

// Once, before the program starts: a locale whose character set has no Japanese gets ASCII marks.
void say_how_to_show_japanese() {
  if (cp932::locale_codeset() != cp932::Codeset::Ascii) return;
  std::fprintf(stderr, "mta: %s cannot show Japanese, shown as ?? marks; set LANG=C.UTF-8\n",
               nl_langinfo(CODESET));
}

} // namespace

int mta_main(int argc, char **argv) {
  take_locale();
  Options options = parse_command_line(argc, argv);
  if (options.mode == Mode::Interactive || (options.mode == Mode::Print && !options.sjis))
    say_how_to_show_japanese();
  switch (options.mode) {
  case Mode::Help: return print_text(std::string(USAGE_LINES) + HELP_TEXT);
  case Mode::Version: return print_text(VERSION_TEXT);
  case Mode::BadUsage: return bad_usage(options.error);
  case Mode::Print: return run_print(options);
  case Mode::Convert: return run_convert({options.format, options.outdir, options.files});
  case Mode::Import: return run_import({options.files[0], options.files[1], options.force});
  case Mode::Interactive: break;
  }
  return run_interactive(options);
}
