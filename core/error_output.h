// Standard error, the one way there. Every line the program writes on it goes through
// write_error_line: a file name from the command line, TERM, an option word or a cell's text can
// hold control characters (ESC sequences set a window's title, write the clipboard or move the
// cursor over earlier output), and they are shown as the screen shows a control byte, never sent.
// A Japanese text of the program is given by its meaning in English unless the messages are in
// Japanese (core/messages.h).
#pragma once

#include <string>
#include <string_view>

// The text (in the locale's character set) with each control character (C0, DEL, C1) and each
// byte that is no character of the locale shown as the screen's mark for a control byte.
std::string printable(std::string_view locale_text);

// A Japanese text of the program (Shift-JIS) for standard error: in the locale's character set
// where the messages are in Japanese; otherwise its meaning in English (as far as it is known;
// else the text, question marks where the locale cannot show Japanese).
std::string message_for_locale(std::string_view sjis_message);

// "mta: " and the printable text, then a newline, on standard error.
void write_error_line(std::string_view locale_text);
