// The command line's options by name, in the order of its option table, for the test that every
// document a user reads about them (--help, the man page, the README, the completion) names each.
#pragma once

#include <string_view>
#include <vector>

std::vector<std::string_view> option_names();
