// The key-script notation and the scripted keyboard.
#include "console/scripted_keyboard.h"

#include "core/cp932.h"

namespace {

// Turns key scripts into raw keys and back, and feeds them to a program as a keyboard. Parsing and
// formatting share the table of named keys, while characters outside it travel as CP932 bytes, one
// key a byte. ScriptedKeyboard queues parsed keys at the back and hands them out from the front.
struct NamedKey {
  const char *name;
  RawKey raw;
};

constexpr uint8_t S = SHIFT_BIT;
constexpr uint8_t A = FUNCTION_BIT;

// Names are matched whole and with their case. A new entry needs a name and a raw key that no
// other entry has, as the table is searched both ways.
const NamedKey NAMED_KEYS[] = {
    {"Enter", {0, 0, 13}},
    {"Esc", {0, 0, 27}},
    {"F10", {key_number::F10, 0, 3}},
    {"C-c", {0, 0, 3}},
    {"C-l", {0, 0, 12}},
    {"C-z", {0, 0, 26}},
    {"BS", {key_number::BACKSPACE, 0, 8}},
    {"Tab", {key_number::TAB, 0, 9}},
    {"Ins", {key_number::INSERT, 0, 0}},
    {"Del", {key_number::DELETE, 0, 0x7F}},
    {"S-Del", {key_number::DELETE, S, 0x7F}},
    {"A-Del", {key_number::DELETE, A, 0x7F}},
    {"PgUp", {key_number::PAGE_UP, 0, 0}},
    {"PgDn", {key_number::PAGE_DOWN, 0, 0}},
    {"F1", {key_number::F1, 0, 0}},
    {"End", {key_number::END, 0, 0}},
    {"Right", {0, 0, 0x1C}},
    {"Left", {0, 0, 0x1D}},
    {"Up", {0, 0, 0x1E}},
    {"Down", {0, 0, 0x1F}},
    {"S-Right", {0, S, 0x1C}},
    {"S-Left", {0, S, 0x1D}},
    {"S-Up", {0, S, 0x1E}},
    {"S-Down", {0, S, 0x1F}},
    {"A-Right", {0, A, 0x1C}},
    {"A-Left", {0, A, 0x1D}},
    {"A-Up", {0, A, 0x1E}},
    {"A-Down", {0, A, 0x1F}},
    {"A-d", {0, A, 4}},
    {"A-i", {0, A, 9}},
    {"lt", {0, 0, '<'}},
};

bool same(const RawKey &a, const RawKey &b) {
  // F10 and C-c both carry code 3, so the code alone does not tell keys apart.
  return a.number == b.number && a.modifiers == b.modifiers && a.code == b.code;
}

} // namespace

std::vector<ScriptKey> parse_key_script(std::string_view script) {
  std::vector<ScriptKey> keys;
  std::string text;
  // Text is gathered and converted as a whole, since one UTF-8 character spans several script
  // bytes: "あ<Enter>" gives two byte keys, then Enter.
  auto flush_text = [&] {
    for (char b : cp932::from_utf8(text)) keys.push_back({{0, 0, static_cast<uint8_t>(b)}, 0});
    text.clear();
  };
  for (size_t i = 0; i < script.size(); ++i) {
    // A "<" with no ">" after it is plain text.
    size_t close = script[i] == '<' ? script.find('>', i) : std::string_view::npos;
    if (close == std::string_view::npos) {
      text += script[i];
      continue;
    }
    flush_text();
    std::string name(script.substr(i + 1, close - i - 1));
    // The loop's own increment then steps past the ">".
    i = close;
    if (name.rfind("Resize:", 0) == 0) {
      // The line count travels beside the raw key; std::stoi throws when no number follows the
      // colon.
      keys.push_back({{key_number::RESIZE, 0, 0}, std::stoi(name.substr(7))});
      continue;
    }
    const NamedKey *found = nullptr;
    for (const auto &k : NAMED_KEYS)
      if (name == k.name) found = &k;
    if (!found) throw std::invalid_argument("unknown key <" + name + ">");
    keys.push_back({found->raw, 0});
  }
  flush_text();
  return keys;
}

std::string format_key_script(const std::vector<ScriptKey> &keys) {
  std::string out, bytes;
  // A double-byte character arrives as two keys, so bytes are joined before conversion; flushing
  // them before a named key keeps the order.
  auto flush_bytes = [&] {
    out += cp932::to_utf8(bytes);
    bytes.clear();
  };
  for (const auto &k : keys) {
    const NamedKey *found = nullptr;
    for (const auto &n : NAMED_KEYS)
      if (same(n.raw, k.raw)) found = &n;
    if (k.raw.number == key_number::RESIZE) {
      flush_bytes();
      out += "<Resize:" + std::to_string(k.resize_lines) + ">";
    } else if (found && !(k.raw.number == 0 && k.raw.modifiers == 0 && k.raw.code >= 0x20 &&
                          k.raw.code != '<')) {
      flush_bytes();
      out += std::string("<") + found->name + ">";
    } else {
      bytes += static_cast<char>(k.raw.code);
    }
  }
  flush_bytes();
  return out;
}

// The whole script is parsed first, so an unknown name throws before any of its keys is queued.
void ScriptedKeyboard::type(std::string_view script) { type_keys(parse_key_script(script)); }

void ScriptedKeyboard::type_keys(const std::vector<ScriptKey> &keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

RawKey ScriptedKeyboard::read_key() {
  // Comes before the check for an empty queue, so the hook can still type keys that this call
  // delivers.
  if (before_key) before_key(before_key_context);
  if (keys_.empty()) throw ScriptExhausted();
  // Copied, as pop_front destroys the queue's own element.
  ScriptKey k = keys_.front();
  keys_.pop_front();
  if (k.raw.number == key_number::RESIZE && on_resize) on_resize(k.resize_lines, resize_context);
  return k.raw;
}
