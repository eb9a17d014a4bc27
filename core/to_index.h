// Lines, positions, columns and drives are counted in int, as the screen and the sheet count
// them; a standard container takes such a count, never negative there, as its index.
#pragma once

#include <cstddef>

constexpr size_t to_index(int n) { return static_cast<size_t>(n); }
