// The command line's messages in the user's language, through GNU gettext (the C library's own):
// the English text is written in the code, po/ja.po gives its Japanese, and the locale
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) chooses; the C locale stays English. Only what goes to
// standard output and standard error is translated: the screen's own Shift-JIS texts are the
// program's and stay as they are.
#pragma once

#include <string>

// The catalogues' name, and the domain they are bound to.
constexpr const char MESSAGE_DOMAIN[] = "mta";

// Binds the domain to the catalogues under locale_dir (locale_dir/ja/LC_MESSAGES/mta.mo).
void take_messages(const std::string &locale_dir);

// A message in the user's language: its translation, or the English text itself.
__attribute__((format_arg(1))) const char *tr(const char *english);

// The same as UTF-8, for a message made with a workbook's UTF-8 texts, which goes to the locale's
// character set as a whole (the catalogue gives that character set already).
__attribute__((format_arg(1))) const char *tr_utf8(const char *english);

// A message in the locale's character set (a translation, or a text made of them) as UTF-8.
std::string utf8_of_locale(const std::string &text);

// Marks a text that a table holds, to be translated where it is used (tr(row.text)).
#define N_(english) english

// A message with its parts put in, as printf puts them ("%s" each; "%1$s" where a translation
// puts them in another order).
__attribute__((format(printf, 1, 2))) std::string formatted(const char *pattern, ...);

// Whether the messages are in Japanese: the catalogue in use is the Japanese one. The program's
// Japanese texts then reach standard error as they are; otherwise they are given in English.
bool messages_in_japanese();
