// A worksheet file of random texts, for the round trips of the exchange with other tools: up to
// 40 rows and 7 columns of the texts given (Shift-JIS bytes), a field put in quotes now and then
// (as formats 1 and 3 save it; always where it begins or ends with a quote), and random widths.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "core/sjis.h"

// The texts that random worksheets of every round trip draw from: numbers and their near misses,
// wrapping, division, averages, forward and invalid references, labels with leading numbers and
// quotes, Japanese with a second byte 5Ch, half-width katakana, NEC and full-width codes, quotes at
// either end. Shift-JIS bytes, as the file holds them (through from_utf8: clang 14 crashes on a
// braced list of _sj literals).
inline std::vector<std::string> edge_texts(std::vector<std::string> more) {
  std::vector<std::string> texts = {"",
                                    "",
                                    "",
                                    "12",
                                    "-7",
                                    "12.9",
                                    "1.2.3",
                                    "-",
                                    "2147483647",
                                    "0",
                                    "+A1*B2",
                                    "+B3/C1",
                                    "+7/0",
                                    "+2147483647*2",
                                    "+A150",
                                    "@SUM(A1..A9)",
                                    "@AVG(B1..F1)",
                                    "@SUM(G1..G150)",
                                    "@AVG(A2..A3)",
                                    "+D9",
                                    sjis::from_utf8("品名"),
                                    sjis::from_utf8("表\\"),
                                    " 5",
                                    "12abc",
                                    "a\"b",
                                    sjis::from_utf8("ｶﾀｶﾅ"),
                                    sjis::from_utf8("①②"),
                                    sjis::from_utf8("～－"),
                                    sjis::from_utf8("１２"),
                                    sjis::from_utf8("合計 "),
                                    sjis::from_utf8("Ω"),
                                    "\"q\"",
                                    "\""};
  texts.insert(texts.end(), more.begin(), more.end());
  return texts;
}

inline std::string random_worksheet(std::mt19937 &rng, const std::vector<std::string> &texts) {
  std::uniform_int_distribution<size_t> pick(0, texts.size() - 1);
  std::uniform_int_distribution<int> rows(1, 40), cols(1, 7), width(1, 12), coin(0, 1);
  std::string file;
  int row_count = rows(rng), col_count = cols(rng);
  for (int r = 0; r < row_count; ++r) {
    for (int c = 0; c < col_count; ++c) {
      if (c > 0) file += ",";
      const std::string &text = texts[pick(rng)];
      bool quoted = !text.empty() && (coin(rng) == 1 || text.front() == '"' || text.back() == '"');
      file += quoted ? "\"" + text + "\"" : text;
    }
    file += "\r\n";
  }
  file += sjis::from_utf8("※列幅");
  for (int c = 0; c < 7; ++c) file += " " + std::to_string(width(rng));
  return file + "\r\n";
}
