// The message catalogue: bound once at start-up, asked for each message.
#include "core/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <libintl.h>

void take_messages(const std::string &locale_dir) {
  bindtextdomain(MESSAGE_DOMAIN, locale_dir.c_str());
  textdomain(MESSAGE_DOMAIN);
}

const char *tr(const char *english) { return gettext(english); }

std::string formatted(const char *pattern, ...) {
  std::va_list args, copy;
  va_start(args, pattern);
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, pattern, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, args);
  va_end(args);
  return text;
}

// The catalogue's header (the translation of the empty text) names its language.
bool messages_in_japanese() {
  const char *header = gettext("");
  return header && (std::strstr(header, "Language: ja\n") || std::strstr(header, "Language: ja_"));
}
