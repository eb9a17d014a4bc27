// Host directories under DOS names: the conversion of host names, the 8.3 names and their
// aliases, numbered stably (the same directory contents always give the same aliases).
#include "dos/dos_entries.h"

#include <algorithm>
#include <set>

#include "core/cp932.h"
#include "core/sjis.h"
#include "dos/dos.h"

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

// STEM~N.EXT for the first number that no name in use has taken.
std::string make_alias(std::string_view name, const std::set<std::string> &taken) {
  while (!name.empty() && name[0] == '.') name.remove_prefix(1);
  SplitName parts = split_name(name);
  std::string stem = valid_prefix(parts.base, 6);
  std::string ext = valid_prefix(parts.extension, 3);
  for (int n = 1;; ++n) {
    std::string suffix = "~" + std::to_string(n);
    std::string base = valid_prefix(stem, 8 - suffix.size()) + suffix;
    std::string alias = ext.empty() ? base : base + "." + ext;
    if (!taken.count(alias)) return alias;
  }
}

bool by_host_name(const DosEntry &a, const DosEntry &b) { return a.host_name < b.host_name; }

// A host name in Shift-JIS, and the 8.3 name it keeps (empty when it needs an alias).
struct NameForms {
  std::string form;
  std::string own;
};

NameForms name_forms(const std::string &host_name) {
  NameForms forms{dos_form(host_name), {}};
  std::string upper = sjis::to_upper(forms.form);
  if (is_valid_dos_name(upper)) forms.own = std::move(upper);
  return forms;
}

// Each 8.3 name goes to one entry: the host name spelled exactly so, else the first in byte
// order. The others take aliases, in byte order of their host names.
void assign_dos_names(std::vector<DosEntry> &entries) {
  std::sort(entries.begin(), entries.end(), by_host_name);
  std::vector<NameForms> forms;
  forms.reserve(entries.size());
  for (auto &e : entries) forms.push_back(name_forms(e.host_name));
  std::set<std::string> taken;
  for (size_t i = 0; i < entries.size(); ++i)
    if (!forms[i].own.empty() && forms[i].own == forms[i].form)
      taken.insert(entries[i].dos_name = forms[i].own);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].dos_name.empty() && !forms[i].own.empty() && !taken.count(forms[i].own))
      taken.insert(entries[i].dos_name = forms[i].own);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].dos_name.empty())
      taken.insert(entries[i].dos_name = make_alias(forms[i].form, taken));
}

// The listed entries without "." and "..", under their DOS names, in DOS order.
void name_entries(std::vector<HostEntry> &listed, std::vector<DosEntry> &entries) {
  entries.clear();
  for (auto &h : listed)
    if (h.name != "." && h.name != "..") entries.push_back({h.name, {}, h});
  assign_dos_names(entries);
  std::sort(entries.begin(), entries.end(),
            [](const DosEntry &a, const DosEntry &b) { return a.dos_name < b.dos_name; });
}

} // namespace

std::string dos_form(std::string_view host_name) {
  std::string converted = cp932::from_utf8(host_name);
  return cp932::to_utf8(converted) == host_name ? converted : std::string(host_name);
}

std::string host_form(std::string_view dos_name) {
  return has_unicode_form(dos_name) ? cp932::to_utf8(dos_name) : std::string(dos_name);
}

bool list_dos_entries(Host &host, const std::string &host_dir, std::vector<DosEntry> &entries) {
  std::vector<HostEntry> listed;
  if (host.list_directory(host_dir, listed) < 0) return false;
  name_entries(listed, entries);
  return true;
}

bool list_dos_names(Host &host, const std::string &host_dir, std::vector<DosEntry> &entries) {
  std::vector<HostEntry> listed;
  if (host.list_names(host_dir, listed) < 0) return false;
  name_entries(listed, entries);
  return true;
}

const DosEntry *find_dos_entry(const std::vector<DosEntry> &entries, std::string_view name) {
  std::string host_name = host_form(name);
  for (auto &e : entries)
    if (e.host_name == host_name) return &e;
  std::string upper = sjis::to_upper(name);
  for (auto &e : entries)
    if (e.dos_name == upper) return &e;
  return nullptr;
}
