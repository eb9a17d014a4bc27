// Host directories under DOS names: the conversion of host names, the 8.3 names and their
// aliases, numbered stably, and the finding of an entry by name. A directory of N entries is
// named in O(N log N): each alias family keeps the next number that may be free.
#include "dos/dos_entries.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "core/cp932.h"
#include "core/sjis.h"
#include "core/utf8.h"
#include "dos/dos.h"
#include "dos/drive_table.h"

namespace {

bool has_unicode_form(std::string_view text) {
  for (size_t i = 0; i < text.size(); i += sjis::char_length(text, i))
    if (cp932::to_unicode(sjis::char_code(text, i)) == 0) return false;
  return true;
}

// The first characters of text that are valid in a DOS name, upper case, at most max bytes.
std::string valid_prefix(std::string_view text, size_t max) {
  std::string upper = sjis::to_upper(text), out;
  for (size_t i = 0; i < upper.size(); i += sjis::char_length(upper, i)) {
    if (!is_valid_dos_char(upper, i)) continue;
    std::string_view ch = std::string_view(upper).substr(i, sjis::char_length(upper, i));
    if (out.size() + ch.size() > max) break;
    out += ch;
  }
  return out;
}

// The names one naming has handed out (the entries' own, which stay in place while it lasts),
// and those it may not hand out again.
struct TakenNames {
  std::unordered_set<std::string_view> taken;
  const RetiredNames &retired;

  bool is_free(const std::string &name) const { return !taken.count(name) && !retired.count(name); }
};

// STEM~N.EXT for the first number that no name in use has taken. The stem is cut to make room
// for the number, so the numbers of one length form a family (the cut stem and the extension)
// that every stem cut alike shares. Each family keeps the lowest number that may still be free,
// and each stem the length of number it has reached, as names are only ever added while a
// directory is named.
class AliasNumbers {
public:
  std::string make(std::string_view name, const TakenNames &names) {
    while (!name.empty() && name[0] == '.') name.remove_prefix(1);
    SplitName parts = split_name(name);
    std::string stem = valid_prefix(parts.base, 6);
    std::string ext = valid_prefix(parts.extension, 3);
    std::string dotted = ext.empty() ? ext : "." + ext;
    int &digits = digits_[stem + dotted];
    for (digits = std::max(digits, 1);; ++digits) {
      size_t room = 8 - static_cast<size_t>(digits + 1); // a number of 8 digits keeps the stem
      std::string base = stem.substr(0, sjis::fitting_length(stem, room)) + "~";
      int first = FIRST_OF_LENGTH[std::min(digits, 9)];
      int &n = next_[base + std::to_string(digits) + dotted];
      for (n = std::max(n, first); n < first * 10; ++n) {
        std::string alias = base + std::to_string(n) + dotted;
        if (!names.is_free(alias)) continue;
        ++n;
        return alias;
      }
    }
  }

private:
  static constexpr int FIRST_OF_LENGTH[10] = {0,     1,      10,      100,      1000,
                                              10000, 100000, 1000000, 10000000, 100000000};
  std::unordered_map<std::string, int> digits_;
  std::unordered_map<std::string, int> next_;
};

// A host name in Shift-JIS, and the 8.3 name it keeps (empty when it needs an alias).
struct NameForms {
  std::string form;
  std::string own;
};

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// The form, and its own 8.3 name where it is one.
NameForms own_form(const std::string &form) {
  NameForms forms{form, {}};
  std::string upper = sjis::to_upper(forms.form);
  if (is_valid_dos_name(upper)) forms.own = std::move(upper);
  return forms;
}

// A UTF-8 host name that CP932 cannot hold whole (ünï.txt): its characters in Shift-JIS, and
// "?", which no DOS name holds, for each that has no Shift-JIS form. Its bytes read as Shift-JIS
// would show other characters and be taken for another name typed so: it takes an alias of the
// characters it can show (N~1.TXT). Empty for a name that is not UTF-8 (one written in
// Shift-JIS, whose bytes are its DOS form).
std::string partial_form(std::string_view name) {
  std::string form;
  for (;;) {
    cp932::ExactConversion converted = cp932::from_utf8_exactly(name);
    form += converted.sjis;
    if (converted.fault == cp932::ExactConversion::Fault::None) return form;
    if (converted.fault == cp932::ExactConversion::Fault::InvalidUtf8) return "";
    form += '?';
    // The conversion stopped at the first of that character, which is the first of its bytes
    // in valid UTF-8.
    std::string character = encode_utf8(converted.character);
    name.remove_prefix(name.find(character) + character.size());
  }
}

NameForms name_forms(const std::string &host_name) {
  if (is_ascii(host_name)) return own_form(host_name);
  std::string form = dos_form(host_name);
  if (form == host_name) // not converted whole
    if (std::string partial = partial_form(host_name); !partial.empty()) return {partial, {}};
  return own_form(form);
}

// The entries, in byte order of their host names, under their DOS names: first the names the
// previous view gave them; then each 8.3 name to the host name spelled exactly so, else to the
// first in byte order; the others take aliases in that order.
void assign_dos_names(std::vector<DosEntry> &entries, const DirectoryView *previous,
                      const RetiredNames &retired) {
  std::vector<NameForms> forms;
  forms.reserve(entries.size());
  for (auto &e : entries) forms.push_back(name_forms(e.host_name));
  TakenNames names{{}, retired};
  names.taken.reserve(entries.size());
  auto give = [&](DosEntry &e, const std::string &name) {
    e.dos_name = name;
    names.taken.insert(e.dos_name);
  };
  for (auto &e : entries)
    if (const DosEntry *kept = previous ? previous->find_host(e.host_name) : nullptr)
      give(e, kept->dos_name);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].dos_name.empty() && !forms[i].own.empty() && forms[i].own == forms[i].form &&
        !names.taken.count(forms[i].own))
      give(entries[i], forms[i].own);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].dos_name.empty() && !forms[i].own.empty() && names.is_free(forms[i].own))
      give(entries[i], forms[i].own);
  AliasNumbers numbers;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].dos_name.empty()) give(entries[i], numbers.make(forms[i].form, names));
}

// The names of the previous view whose entries are gone join the retired ones.
void retire_gone(const DirectoryView *previous, const DirectoryView &view, RetiredNames &retired) {
  if (!previous) return;
  for (auto &e : previous->entries)
    if (!view.find_host(e.host_name)) retired.insert(e.dos_name);
}

// The places of the entries in DOS order.
std::vector<size_t> dos_order_of(const std::vector<DosEntry> &entries) {
  std::vector<size_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return entries[a].dos_name < entries[b].dos_name; });
  return order;
}

// The rule of DirectoryView::find over two lookups.
template <typename ByDos, typename ByHost>
const DosEntry *find_by_name(std::string_view name, ByDos by_dos, ByHost by_host) {
  if (const DosEntry *e = by_dos(name)) return e;
  if (const DosEntry *e = by_host(host_form(name))) return e;
  return by_dos(sjis::to_upper(name));
}

} // namespace

std::string dos_form(std::string_view host_name) {
  std::string converted = cp932::from_utf8(host_name);
  return cp932::to_utf8(converted) == host_name ? converted : std::string(host_name);
}

std::string host_form(std::string_view dos_name) {
  return has_unicode_form(dos_name) ? cp932::to_utf8(dos_name) : std::string(dos_name);
}

std::shared_ptr<DirectoryView> name_directory(std::vector<HostEntry> listed,
                                              const DirectoryView *previous,
                                              RetiredNames &retired) {
  std::erase_if(listed, [](const HostEntry &h) { return h.name == "." || h.name == ".."; });
  std::vector<size_t> order(listed.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&listed](size_t a, size_t b) { return listed[a].name < listed[b].name; });
  auto view = std::make_shared<DirectoryView>();
  view->entries.reserve(listed.size());
  for (size_t i : order) {
    std::string name = std::move(listed[i].name);
    view->entries.push_back({std::move(name), {}, std::move(listed[i])});
  }
  std::vector<HostEntry>().swap(listed);
  retire_gone(previous, *view, retired);
  assign_dos_names(view->entries, previous, retired);
  view->dos_order = dos_order_of(view->entries);
  if (!retired.empty())
    for (auto &e : view->entries) retired.erase(e.dos_name); // given again, spelled exactly so
  return view;
}

size_t DirectoryView::dos_place(std::string_view dos_name) const {
  auto it = std::lower_bound(
      dos_order.begin(), dos_order.end(), dos_name,
      [this](size_t place, std::string_view n) { return entries[place].dos_name < n; });
  bool found = it != dos_order.end() && entries[*it].dos_name == dos_name;
  return found ? static_cast<size_t>(it - dos_order.begin()) : entries.size();
}

const DosEntry *DirectoryView::find_dos(std::string_view dos_name) const {
  size_t place = dos_place(dos_name);
  return place < entries.size() ? &in_dos_order(place) : nullptr;
}

const DosEntry *DirectoryView::find_host(std::string_view host_name) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), host_name,
                             [](const DosEntry &e, std::string_view n) { return e.host_name < n; });
  return it != entries.end() && it->host_name == host_name ? &*it : nullptr;
}

const DosEntry *DirectoryView::find(std::string_view name) const {
  return find_by_name(
      name, [this](std::string_view n) { return find_dos(n); },
      [this](std::string_view n) { return find_host(n); });
}
