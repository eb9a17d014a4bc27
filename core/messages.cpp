// The message catalogue: bound once at start-up, asked for each message.
#include "core/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <libintl.h>
#include <map>

#include "core/cp932.h"

void take_messages(const std::string &locale_dir) {
  bindtextdomain(MESSAGE_DOMAIN, locale_dir.c_str());
  textdomain(MESSAGE_DOMAIN);
}

const char *tr(const char *english) { return gettext(english); }

const char *tr_utf8(const char *english) {
  const char *text = gettext(english);
  if (text == english || cp932::locale_codeset() == cp932::Codeset::Utf8) return text;
  // The translations of a locale in EUC-JP or Shift-JIS, kept once each as UTF-8.
  static std::map<const char *, std::string> utf8;
  auto [place, added] = utf8.try_emplace(english);
  if (added) place->second = utf8_of_locale(text);
  return place->second.c_str();
}

std::string utf8_of_locale(const std::string &text) {
  if (cp932::locale_codeset() == cp932::Codeset::Utf8) return text;
  return cp932::to_utf8(cp932::from_locale(text));
}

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
