// Standard error: control characters shown as marks, the program's Japanese texts in English
// where the messages are not Japanese.
#include "core/error_output.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "core/cp932.h"
#include "core/messages.h"

namespace {

// The meaning of each Japanese text of the program that can reach standard error (the file
// services' error texts and the fatal stops), where the messages are not in Japanese. The Japanese
// catalogue has no entry for them: in Japanese, the program's own text is shown.
struct Meaning {
  const char *japanese; // as the program shows it
  const char *english;
};
constexpr Meaning MEANINGS[] = {
    {"ファイルが有りません。", "file not found"},
    {"パス名が誤りです。", "path not found"},
    {"ファイル名が誤りです。", "invalid file name"},
    {"同時にオープンするファイル数が限界です。", "too many open files"},
    {"ファイルのオープンに異常が有ります。", "cannot open the file"},
    {"ディスク上の総ファイル数が限界です。", "no room for another file on the disk"},
    {"ファイルの生成に異常が有ります。", "cannot create the file"},
    {"カレントディレクトリ設定に異常が有ります。", "cannot change to the directory"},
    {"プログラム実行に異常が有りました。", "cannot run the program"},
    {"ファイルクローズエラー。", "error closing the file"},
    {"ファイルの書き込みで異常が発生しました。", "error writing the file"},
    {"ディスク容量限界です。", "the disk is full"},
    {"メモリが足りません。", "out of memory"},
    {"オープンされていないファイルをクローズしました。", "closed a file that was not open"},
    {"オープンされていないファイルをアクセスしました。", "used a file that was not open"},
    {"同時オープンするファイルの総数が限界です。", "too many files open at once"},
    {"ファイルを重複してオープンしようとしています。", "the file is open already"},
    {"ファイル内に異常に長い行(1Kﾊﾞｲﾄ超)が有ります。",
     "a line of the file is too long (over 1 KB)"},
    {"ドライブ指定に異常な文字('A'/'B'...以外)が指定されました。",
     "a drive letter other than 'A', 'B', ... was given"},
    {"内部エラー（$$SOME_FILE_OPEN<0）", "internal error ($$SOME_FILE_OPEN<0)"},
};

// What the screen shows for a control byte, in the locale's character set.
std::string control_mark() {
  cp932::Codeset codeset = cp932::locale_codeset();
  bool wide = cp932::ambiguous_setting().value_or(false);
  return cp932::utf8_in(cp932::glyph(0x01, cp932::form_of(codeset, wide)).text, codeset);
}

} // namespace

std::string printable(std::string_view text) {
  const std::string mark = control_mark();
  std::string out;
  std::mbstate_t state{};
  for (size_t i = 0; i < text.size();) {
    wchar_t character = 0;
    size_t n = std::mbrtowc(&character, text.data() + i, text.size() - i, &state);
    if (n == 0 || n > text.size() - i) { // NUL, or no character of the locale begins here
      out += mark;
      state = {};
      i += 1;
      continue;
    }
    if (std::iswprint(static_cast<wint_t>(character)))
      out.append(text.substr(i, n));
    else
      out += mark;
    i += n;
  }
  return out;
}

std::string message_for_locale(std::string_view sjis_message) {
  if (!messages_in_japanese() || cp932::locale_codeset() == cp932::Codeset::Ascii)
    for (const Meaning &m : MEANINGS)
      if (cp932::from_utf8(m.japanese) == sjis_message) return m.english;
  return cp932::to_locale(sjis_message);
}

void write_error_line(std::string_view locale_text) {
  std::string line = "mta: " + printable(locale_text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}
