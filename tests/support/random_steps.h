// The steps of random walks over the whole program (the soak test and the whole-program fuzz
// target): every key of the key-script notation, the letters of the commands and menu items,
// digits, Y and N, and pieces of formulas, texts and file names typed as one step. The weights
// favour the keys that do something at the worksheet and in the menus.
#pragma once

#include <span>

struct RandomStep {
  const char *script; // key-script notation
  int weight;
};

std::span<const RandomStep> random_steps();
