// A worksheet file of random texts, for the round trips of the exchange with other tools: up to
// 40 rows and 7 columns of the texts given (Shift-JIS bytes), a field put in quotes now and then
// (as formats 1 and 3 save it; always where it begins or ends with a quote), and random widths.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "core/sjis.h"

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
