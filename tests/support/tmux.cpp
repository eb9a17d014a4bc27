// The tmux driver for end-to-end tests.
#include "tests/support/tmux.h"
#include "core/to_index.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A word for sh, in single quotes.
std::string shell_word(const std::string &text) {
  std::string out = "'";
  // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
  // added and the word opened again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string run_and_read(const std::string &command) {
  std::string out;
  FILE *pipe = popen(command.c_str(), "r");
  // A pipe that cannot be opened gives the same empty text as a command without output; the exit
  // status is not reported either.
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

std::string without_trailing_blanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  return text;
}

std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Blank lines stay in the list as empty strings, so that an index still matches its screen line.
  for (std::string line; std::getline(in, line);) lines.push_back(without_trailing_blanks(line));
  return lines;
}

// The shell script that runs the program in the pane: it records the terminal modes around the
// program, its standard error and its exit code, then keeps the pane open for capturing.
std::string pane_script(const fs::path &dir, const TmuxOptions &options) {
  std::map<std::string, std::string> env = {{"MDELAY", "0"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
  // Applied after the defaults, so a test can replace them.
  for (const auto &[name, value] : options.environment) env[name] = value;
  std::string assignments;
  for (const auto &[name, value] : env) assignments += " " + name + "=" + shell_word(value);
  std::string program = options.program.empty() ? MTA_BINARY : options.program;
  std::string d = dir.string() + "/";
  // The order matters: $? must be saved before stty overwrites it. The exit code is written to
  // exit.part and then renamed, so whoever sees the file exit finds it complete. options.arguments
  // goes in unquoted and must already be fit for the shell.
  return "cd " + shell_word(dir.string()) + "\n" + "stty -g > " + shell_word(d + "modes.before") +
         "\n" + "env" + assignments + " " + shell_word(program) + " " + options.arguments + " 2> " +
         shell_word(d + "stderr") + "\n" + "status=$?\n" + "stty -g > " +
         shell_word(d + "modes.after") + "\n" + "echo $status > " + shell_word(d + "exit.part") +
         "\n" + "mv " + shell_word(d + "exit.part") + " " + shell_word(d + "exit") + "\n" +
         "exec sleep 86400\n";
}

} // namespace

bool TmuxSession::available() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

TmuxSession::TmuxSession(TmuxOptions options) {
  char pattern[] = "/tmp/mta-e2e-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary directory");
  directory_ = pattern;
  name_ = "mta-e2e-" + std::to_string(getpid()) + "-" + directory_.filename().string();
  socket_ = (directory_ / "tmux.socket").string(); // a server of its own, gone with the directory
  // Files and script must be there before new-session, which starts the script at once. The
  // streams are temporaries, closed and flushed at the end of their statements.
  for (const auto &[name, bytes] : options.files)
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
  std::ofstream(directory_ / "run.sh") << pane_script(directory_, options);
  // The script's path is quoted twice: the inner quotes are for the shell that tmux starts, the
  // outer ones for the shell that popen runs.
  tmux("new-session -d -s " + shell_word(name_) + " -x " + std::to_string(options.width) + " -y " +
       std::to_string(options.height) + " " +
       shell_word("sh " + shell_word((directory_ / "run.sh").string())));
}

TmuxSession::~TmuxSession() {
  // The session is ended before its directory goes, because the socket needed to reach the server
  // lies in there.
  tmux("kill-session -t " + shell_word(name_));
  std::error_code ec;
  fs::remove_all(directory_, ec);
}

std::string TmuxSession::tmux(const std::string &arguments) const {
  // The empty configuration keeps the user's own tmux settings out of the tests. Errors are
  // discarded, so a failed command looks like an empty answer.
  return run_and_read("tmux -S " + shell_word(socket_) + " -f /dev/null " + arguments +
                      " 2>/dev/null");
}

std::string TmuxSession::query(const std::string &format) const {
  return without_trailing_blanks(
      tmux("display-message -p -t " + shell_word(name_) + " " + shell_word(format)));
}

void TmuxSession::send(const std::string &flags, const std::string &keys) {
  // Noted before the keys go out, since the program may read them at once.
  turns_.sending(reader_pid());
  // flags is joined directly to -t, so a non-empty one must end with a blank, as "-l " does.
  tmux("send-keys " + flags + "-t " + shell_word(name_) + " " + shell_word(keys));
}

void TmuxSession::send_keys(std::initializer_list<std::string> keys) {
  for (const auto &key : keys) {
    send("", key);
    // The result is ignored: a key after which no turn comes only costs the timeout, and the next
    // key is sent anyway.
    wait_for_turn(60ms);
  }
}

// With -l the text is taken literally: "Enter" arrives as five letters, where send_keys would
// press the key.
void TmuxSession::send_text(const std::string &text) { send("-l ", text); }

bool TmuxSession::wait_for_turn(std::chrono::milliseconds timeout) {
  // Passed as a function so that the process can be looked up afresh during the wait; it changes
  // when the program starts a child.
  return turns_.wait_for_turn([&] { return reader_pid(); }, timeout);
}

void TmuxSession::press(const std::string &key) {
  // The wait comes before the key, not after it, so on return the screen may not show the key's
  // effect yet.
  wait_for_turn();
  send("", key);
}

void TmuxSession::type_text(const std::string &text) {
  wait_for_turn();
  send_text(text);
}

std::vector<std::string> TmuxSession::screen() const {
  return split_lines(tmux("capture-pane -p -t " + shell_word(name_)));
}

std::string TmuxSession::line(int n) const {
  auto lines = screen();
  // A line outside the capture gives an empty string, so a polling condition may ask for it before
  // the screen is there.
  return n >= 1 && n <= static_cast<int>(lines.size()) ? lines[to_index(n - 1)] : std::string();
}

std::string TmuxSession::line_with_attributes(int n) const {
  std::string row = std::to_string(n - 1);
  std::string out =
      tmux("capture-pane -p -e -N -t " + shell_word(name_) + " -S " + row + " -E " + row);
  // Only the line end is removed. Trailing blanks, kept by -N, can carry attributes that a test
  // compares.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string TmuxSession::screen_with_attributes() const {
  return tmux("capture-pane -p -e -N -t " + shell_word(name_));
}

std::string TmuxSession::dump() const {
  std::string out;
  int n = 0;
  for (const auto &l : screen()) out += std::to_string(++n) + "|" + l + "\n";
  return out;
}

bool TmuxSession::wait_until(const std::function<bool()> &condition,
                             std::chrono::milliseconds timeout) const {
  // The leading :: picks the free function; without it this method would call itself.
  return ::wait_until(condition, timeout);
}

bool TmuxSession::wait_for(const std::string &text, int line,
                           std::chrono::milliseconds timeout) const {
  return wait_until(
      [&] {
        std::string shown = line ? this->line(line) : dump();
        return shown.find(text) != std::string::npos;
      },
      timeout);
}

std::optional<int> TmuxSession::wait_for_exit(std::chrono::milliseconds timeout) {
  // A timeout gives no value, which keeps it apart from exit code 0.
  if (!wait_until([&] { return fs::exists(directory_ / "exit"); }, timeout)) return std::nullopt;
  return std::atoi(read_text("exit").c_str());
}

// tmux holds back a pane's new size for a while after the last one and sends it only when its
// server wakes for something else: waiting until the pane's terminal has the size (each poll
// wakes the server) means the program has been told.
void TmuxSession::resize(int width, int height) {
  tmux("resize-window -t " + shell_word(name_) + " -x " + std::to_string(width) + " -y " +
       std::to_string(height));
  // stty prints rows before columns, so a width of 80 and a height of 25 must read "25 80".
  std::string size = std::to_string(height) + " " + std::to_string(width);
  wait_until([&] {
    return without_trailing_blanks(run_and_read("stty -F " + shell_word(pane_tty()) + " size")) ==
           size;
  });
}

int TmuxSession::cursor_column() const { return std::atoi(query("#{cursor_x}").c_str()) + 1; }
int TmuxSession::cursor_line() const { return std::atoi(query("#{cursor_y}").c_str()) + 1; }
bool TmuxSession::cursor_visible() const { return query("#{cursor_flag}") == "1"; }

TmuxSession::Cursor TmuxSession::cursor() const {
  std::istringstream answer(query("#{cursor_y} #{cursor_x} #{cursor_flag}"));
  Cursor c{0, 0, false};
  answer >> c.line >> c.column >> c.visible;
  return {c.line + 1, c.column + 1, c.visible};
}
bool TmuxSession::alternate_screen() const { return query("#{alternate_on}") == "1"; }

std::string TmuxSession::pane_tty() const { return query("#{pane_tty}"); }

int TmuxSession::program_pid() const { return child_of(std::atoi(query("#{pane_pid}").c_str())); }

int TmuxSession::reader_pid() const {
  // Kept after the first successful query, which spares a tmux call on later ones; a 0 is asked
  // for again.
  if (!pane_pid_) pane_pid_ = std::atoi(query("#{pane_pid}").c_str());
  int pid = pane_pid_;
  for (int child; pid > 0; pid = child) {
    std::string id = std::to_string(pid);
    // Follows the first child down from the pane's process until one has none: from the shell to
    // the program, and on to a command that the program runs. Before the program starts or after
    // it ends, the result is another process of the pane, and 0 if the pane is unknown.
    std::ifstream children("/proc/" + id + "/task/" + id + "/children");
    if (!(children >> child)) break;
  }
  return pid;
}

int TmuxSession::child_of(int parent_pid) {
  std::string wanted = std::to_string(parent_pid);
  for (const auto &entry : fs::directory_iterator("/proc")) {
    // The first four fields are pid, command, state and parent: "1234 (mta) S 1200" matches parent
    // 1200. Entries that are no process, or have just ended, fail to read and are passed over, as
    // is the sleep that keeps the pane open.
    std::ifstream stat(entry.path() / "stat");
    std::string pid, command, state, parent;
    // The command is in parentheses and may hold blanks; mta's does not.
    if (stat >> pid >> command >> state >> parent && parent == wanted &&
        command.find("sleep") == std::string::npos)
      return std::atoi(pid.c_str());
  }
  return 0;
}

std::string TmuxSession::standard_error() const { return read_text("stderr"); }
std::string TmuxSession::modes_before() const {
  return without_trailing_blanks(read_text("modes.before"));
}
std::string TmuxSession::modes_after() const {
  return without_trailing_blanks(read_text("modes.after"));
}

std::string TmuxSession::read_text(const std::string &name) const {
  // A file not written yet reads as empty, so wait for the exit before relying on its content.
  std::ifstream in(directory_ / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void type_slowly(TmuxSession &mta, std::initializer_list<std::string> keys) {
  // press waits for the program's turn before sending, so nothing waits after the last key.
  for (const auto &key : keys) mta.press(key);
}

std::string read_file(const std::filesystem::path &path) {
  // A missing file and an empty one give the same result.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
