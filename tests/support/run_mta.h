// The real binary run as a script runs it: its standard output, standard error and exit code.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// The example worksheets of the source tree: their directory, and their names in it.
inline std::filesystem::path examples_directory() {
  return std::filesystem::path(MTA_SOURCE_DIR) / "examples";
}
inline const std::vector<std::string> &example_worksheets() {
  static const std::vector<std::string> names = {"URIAGE.TXT", "WARIZAN.TXT", "YOSAN.TXT"};
  return names;
}

inline std::string read_whole_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs build/mta with the given arguments (already quoted for the shell), standard input closed,
// standard error caught in a temporary file, its messages in English unless LC_ALL or LANGUAGE
// say otherwise. shell_prefix goes in front of the command, for a directory or environment of its
// own ("cd /tmp/x && LC_ALL=C.UTF-8 ").
// A shell command's standard output and exit code (standard error as the command sends it).
inline Outcome shell_output(const std::string &command) {
  Outcome outcome;
  FILE *pipe = popen(command.c_str(), "r");
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.out.append(buffer, n);
  int status = pclose(pipe);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

inline Outcome run_mta(const std::string &arguments, const std::string &shell_prefix = "") {
  char err_path[] = "/tmp/mta_cli_err_XXXXXX";
  int fd = mkstemp(err_path);
  close(fd);
  std::string command = "export LANGUAGE= LC_MESSAGES=C; " + shell_prefix + "'" + MTA_BINARY +
                        "' " + arguments + " </dev/null 2>'" + err_path + "'";
  Outcome outcome = shell_output(command);
  outcome.err = read_whole_file(err_path);
  unlink(err_path);
  return outcome;
}
