// A test of the real program in a temporary directory of its own: mta run there (a UTF-8 locale,
// the host's / as drive A:), files written and read there, other tools run there by the shell.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_mta.h"
#include "tests/support/temporary_directory.h"

class InDirectory : public ::testing::Test {
protected:
  explicit InDirectory(const std::string &prefix) : temporary(prefix), dir(temporary.path) {}

  Outcome run(const std::string &arguments) {
    return run_mta(arguments, "cd '" + dir.string() + "' && env -u MTA_DRIVES LC_ALL=C.UTF-8 ");
  }
  void write(const std::string &name, const std::string &bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string &name) { return read_whole_file((dir / name).string()); }
  int shell(const std::string &command) {
    return std::system(("cd '" + dir.string() + "' && " + command).c_str());
  }

  TemporaryDirectory temporary;
  const std::filesystem::path dir;
};
