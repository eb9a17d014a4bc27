// End-to-end in a real terminal that draws ambiguous-width characters wide: xterm -cjk_width on a
// virtual X server (Xvfb), beside a plain xterm, both running the real program on one sheet full
// of ambiguous-width characters; a screenshot of each (xwd) is checked for the column of every
// separator. The program, told the wrong setting, misplaces them, which the same check sees.
// And keys typed into a stock xterm (xdotool): Alt+D and Alt+I, which it reports only once the
// program asks for modifyOtherKeys. Skipped where Xvfb, xterm, xwd, xwdtopnm (or xdotool) are
// missing. With MTA_SHOTS set to a directory, the screenshots are kept there as PNG (pnmtopng).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/cp932.h"
#include "core/sjis.h"
#include "core/to_index.h"
#include "tests/support/waiting.h"

namespace {

namespace fs = std::filesystem;

bool tools_available() {
  return std::system("(command -v Xvfb && command -v xterm && command -v xwd && "
                     "command -v xwdtopnm) >/dev/null 2>&1") == 0;
}

std::string read_all(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string sheet() {
  const char *rows[] = {
      "品名,記号,数量,単価,金額,備考,判定",
      "※注意,○△×÷,12,150,+C2*D2,①②③,αβγ",
      "みかん,◎●◯,30,40,+C3*D3,ΩΣΠ,○",
      "バナナ,■□◆◇,8,210,+C4*D4,★☆♪,×",
      "ぶどう,←→↑↓,5,480,+C5*D5,§¨°±,△",
      "もも,∀∂∇∈,6,320,+C6*D6,≒≠≡,※",
      "合計,‥…,@SUM(C2..C6),,@SUM(E2..E6),℃№,◎",
      "平均,“”‘’,@AVG(C2..C6),@AVG(D2..D6),@AVG(E2..E6),†‡¶,○×",
  };
  std::string text;
  for (const char *row : rows) text += std::string(row) + "\r\n";
  return cp932::from_utf8(text) + "※列幅 10 10 10 10 10 10 10\r\n"_sj;
}

// A grey or colour image as xwdtopnm writes it (P5 or P6), one value a pixel (its first sample).
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  unsigned char at(int x, int y) const {
    return pixels[to_index(y) * to_index(width) + to_index(x)];
  }
};

Image read_pnm(const std::string &bytes) {
  Image image;
  std::istringstream in(bytes);
  std::string magic;
  int maximum = 0;
  in >> magic >> image.width >> image.height >> maximum;
  in.get();
  int samples = magic == "P6" ? 3 : 1;
  if ((magic != "P5" && magic != "P6") || image.width <= 0) return Image{};
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t pixels = to_index(image.width) * to_index(image.height);
  if (data.size() < pixels * to_index(samples)) return Image{};
  for (size_t i = 0; i < pixels; ++i)
    image.pixels.push_back(static_cast<unsigned char>(data[i * to_index(samples)]));
  return image;
}

// Whether the character cell shows a separator: everything not in the cell's background colour
// is one pixel column, at least half the cell high (no letter or half of a kanji is that).
bool shows_separator(const Image &image, int line, int column) {
  int cw = image.width / 80, ch = image.height / 25;
  int x0 = (column - 1) * cw, y0 = (line - 1) * ch;
  std::map<unsigned char, int> counts;
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) ++counts[image.at(x0 + x, y0 + y)];
  unsigned char background = counts.begin()->first;
  for (const auto &[value, n] : counts)
    if (n > counts[background]) background = value;
  int ink = 0, ink_column = -1;
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      if (image.at(x0 + x, y0 + y) == background) continue;
      if (ink_column != -1 && ink_column != x) return false;
      ink_column = x;
      ++ink;
    }
  return ink >= ch / 2;
}

// The columns of the separators on each line of the grid, as the program lays out seven columns
// of width 10: the header's between the letters, then every row's; on row 1 the cell cursor's
// right edge stands in place of the first.
std::vector<int> separators_wanted(int line) {
  std::vector<int> columns;
  for (int c = 1; c <= 7; ++c) columns.push_back(3 + 11 * c);
  if (line == 1) columns.pop_back();
  if (line == 2) columns.erase(columns.begin());
  return columns;
}

std::string misplaced_separators(const Image &image) {
  std::string out;
  for (int line = 1; line <= 23; ++line) {
    std::vector<int> found;
    for (int c = 1; c <= 80; ++c)
      if (shows_separator(image, line, c)) found.push_back(c);
    if (found == separators_wanted(line)) continue;
    out += "line " + std::to_string(line) + ":";
    for (int c : found) out += " " + std::to_string(c);
    out += "\n";
  }
  return out;
}

// A virtual X server with one xterm running the program, given back at the end.
class XtermRun {
public:
  XtermRun(const std::string &xterm_options, const std::string &environment) {
    char pattern[] = "/tmp/mta-xterm-XXXXXX";
    directory_ = mkdtemp(pattern);
    std::ofstream(directory_ / "SHEET.TXT", std::ios::binary) << sheet();
    run("Xvfb -displayfd 3 -screen 0 640x400x24 -nolisten tcp 3>display.txt 2>/dev/null & "
        "echo $! >xvfb.pid");
    wait_until([&] { return !read_all(directory_ / "display.txt").empty(); },
               std::chrono::seconds(5), std::chrono::milliseconds(20));
    display_ = ":" + std::to_string(std::atoi(read_all(directory_ / "display.txt").c_str()));
    run("LC_ALL=C.UTF-8 xterm -display " + display_ +
        " -T mta-shot -geometry 80x25+0+0 -b 0 -bw 0 -u8 "
        "-fn '-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1' "
        "-fw '-misc-fixed-medium-r-normal-ja-13-120-75-75-c-120-iso10646-1' " +
        xterm_options + " -e env MDELAY=0 " + environment + " '" + MTA_BINARY +
        "' SHEET.TXT >/dev/null 2>&1 & echo $! >xterm.pid");
  }
  ~XtermRun() {
    for (const char *pid_file : {"xterm.pid", "xvfb.pid"})
      if (int pid = std::atoi(read_all(directory_ / pid_file).c_str()); pid > 0) kill(pid, SIGTERM);
    fs::remove_all(directory_);
  }

  // The xterm window once two screenshots a moment apart are alike and show the message line
  // (and what else is wanted of them).
  std::string settled_screenshot(const std::function<bool(const Image &)> &wanted = nullptr) {
    std::string before;
    for (int i = 0; i < 40; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      // Fails until xterm has mapped its window, which a loaded machine can take seconds to do.
      if (!shell("xwd -display " + display_ +
                 " -name mta-shot -silent 2>/dev/null | xwdtopnm >shot.pnm 2>/dev/null"))
        continue;
      std::string shot = read_all(directory_ / "shot.pnm");
      Image image = read_pnm(shot);
      if (image.width > 0 && shot == before && shows_anything(image, 24) &&
          (!wanted || wanted(image)))
        return shot;
      before = shot;
    }
    return "";
  }

  // Keys typed as a user types them (X key names, "alt+d"), into the window under the pointer.
  void type(const std::string &keys) {
    run("xdotool mousemove 100 100 key --delay 100 " + keys, "DISPLAY=" + display_ + " ");
  }

  const fs::path &directory() const { return directory_; }

  void keep_as(const std::string &name) {
    const char *shots = std::getenv("MTA_SHOTS");
    if (shots && *shots)
      run("pnmtopng shot.pnm >'" + (fs::path(shots) / (name + ".png")).string() + "'");
  }

private:
  static bool shows_anything(const Image &image, int line) {
    int ch = image.height / 25;
    unsigned char first = image.at(0, (line - 1) * ch);
    for (int y = (line - 1) * ch; y < line * ch; ++y)
      for (int x = 0; x < image.width; ++x)
        if (image.at(x, y) != first) return true;
    return false;
  }
  bool shell(const std::string &command) {
    std::string line = "cd '" + directory_.string() + "' && (" + command + ")";
    return std::system(line.c_str()) == 0;
  }
  void run(const std::string &command, const std::string &environment = "") {
    if (!shell(environment + command)) ADD_FAILURE() << command;
  }

  fs::path directory_;
  std::string display_;
};

struct XtermCase {
  const char *name;
  const char *xterm_options;
  const char *environment;
  bool in_place;
};

TEST(EndToEnd, EverySeparatorInItsColumnInXtermNarrowAndWide) {
  if (!tools_available()) GTEST_SKIP() << "Xvfb, xterm, xwd or xwdtopnm is not there";
  const XtermCase cases[] = {
      {"narrow", "", "", true},
      {"wide", "-cjk_width", "", true},                                  // found out by asking
      {"wide-told-narrow", "-cjk_width", "MTA_AMBIGUOUS=narrow", false}, // the check can fail
  };
  for (const XtermCase &c : cases) {
    XtermRun xterm(c.xterm_options, c.environment);
    std::string shot = xterm.settled_screenshot();
    ASSERT_FALSE(shot.empty()) << c.name << ": no screenshot";
    xterm.keep_as(c.name);
    std::string misplaced = misplaced_separators(read_pnm(shot));
    if (c.in_place)
      EXPECT_EQ(misplaced, "") << c.name;
    else
      EXPECT_NE(misplaced, "") << c.name;
  }
}

// The pixels of one line of the window.
std::vector<unsigned char> line_pixels(const Image &image, int line) {
  int ch = image.height / 25;
  auto begin =
      image.pixels.begin() +
      static_cast<std::ptrdiff_t>(to_index(line - 1) * to_index(ch) * to_index(image.width));
  return {begin, begin + static_cast<std::ptrdiff_t>(to_index(ch) * to_index(image.width))};
}

// In xterm as installed, with its default resources, Alt+D and Alt+I ask what Shift+Delete and
// Insert ask (the same message line), and Esc F S still saves: the row that Alt+D deleted is
// gone from the file.
TEST(EndToEnd, AltKeysInStockXterm) {
  if (!tools_available() || std::system("command -v xdotool >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Xvfb, xterm, xwd, xwdtopnm or xdotool is not there";
  XtermRun xterm("", "");
  std::string worksheet = xterm.settled_screenshot();
  ASSERT_FALSE(worksheet.empty()) << "no screenshot";
  auto message_line = [](const std::string &shot) { return line_pixels(read_pnm(shot), 24); };
  // What a key makes the message line show, once it shows something other than the worksheet's.
  auto asked_by = [&](const std::string &keys) {
    xterm.type(keys);
    std::string shot = xterm.settled_screenshot(
        [&](const Image &image) { return line_pixels(image, 24) != message_line(worksheet); });
    xterm.type("n");
    EXPECT_FALSE(xterm
                     .settled_screenshot([&](const Image &image) {
                       return line_pixels(image, 24) == message_line(worksheet);
                     })
                     .empty())
        << keys << ": not back at the worksheet";
    return shot.empty() ? std::vector<unsigned char>{} : message_line(shot);
  };
  auto delete_row = asked_by("alt+d");
  xterm.keep_as("alt-d");
  auto insert_row = asked_by("alt+i");
  xterm.keep_as("alt-i");
  EXPECT_FALSE(delete_row.empty()) << "Alt+D asked nothing";
  EXPECT_FALSE(insert_row.empty()) << "Alt+I asked nothing";
  EXPECT_EQ(delete_row, asked_by("shift+Delete"));
  EXPECT_EQ(insert_row, asked_by("Insert"));
  EXPECT_NE(delete_row, insert_row);

  xterm.type("alt+d y Escape f s Return y");
  fs::path file = xterm.directory() / "SHEET.TXT";
  std::string saved;
  wait_until([&] { return (saved = read_all(file)).rfind(cp932::from_utf8("※注意,"), 0) == 0; });
  EXPECT_EQ(saved.substr(0, 4), cp932::from_utf8("※注"))
      << "the first row was not deleted and saved";
}

} // namespace
