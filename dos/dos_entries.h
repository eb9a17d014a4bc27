// Inside the file layer: a host directory as DOS sees it. Every entry has an 8.3 name in upper
// case; a host name that is not one gets an alias (BUDGET~1.TXT), numbered stably: the same
// directory contents always give the same aliases, and within a run a name once given keeps
// naming its host file. Host names are UTF-8, DOS names Shift-JIS.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "dos/host.h"

struct DosEntry {
  std::string host_name;
  std::string dos_name;
  HostEntry info;
};

// A host name in Shift-JIS: converted when it is UTF-8 that CP932 can hold, else its bytes.
std::string dos_form(std::string_view host_name);
// A name as typed, in the host's form: UTF-8 when every character has one, else its bytes.
std::string host_form(std::string_view dos_name);

// One listing of a host directory under DOS names, without "." and "..". It holds names and
// kinds only: sizes, times and permissions are read for the entries that are shown or opened.
struct DirectoryView {
  std::vector<DosEntry> entries; // by the bytes of their host names
  std::vector<size_t> dos_order; // the places in entries by the bytes of the DOS names
  HostEntry identity;            // the directory as it was just before it was listed
  int64_t listed_ns = 0;         // when the listing began, by the host's clock

  const DosEntry &in_dos_order(size_t place) const { return entries[dos_order[place]]; }
  // The place in DOS order of the entry with this DOS name; the number of entries for none.
  size_t dos_place(std::string_view dos_name) const;

  // The entry a DOS name means: the name as listed, then the exact host name, then the DOS name
  // in any case. In a directory that the run has seen change, the first is what keeps a name
  // to its file; otherwise it is the same entry that the exact host name gives.
  const DosEntry *find(std::string_view name) const;
  const DosEntry *find_host(std::string_view host_name) const;
  const DosEntry *find_dos(std::string_view dos_name) const;
};
using ViewRef = std::shared_ptr<const DirectoryView>;

// The names that a run gave in one directory to entries that have gone since: no other entry
// takes them as an alias or a name of its own that differs from its spelling.
using RetiredNames = std::unordered_set<std::string>;

// The listed entries under their DOS names. Without a previous view these are the names that the
// directory's contents always give: each 8.3 name goes to the host name spelled exactly so, else
// to the first in byte order; the others take aliases in byte order of their host names. With
// one (the run's last view of the directory), its entries keep their names and new entries take
// names that neither it nor retired holds; retired then holds the names of the entries gone.
std::shared_ptr<DirectoryView> name_directory(std::vector<HostEntry> listed,
                                              const DirectoryView *previous, RetiredNames &retired);

// The view of a host directory as this run names it, or null when it cannot be read. A directory
// is listed once for everything one user action does with it (see DirectoryActionScope in
// dos/dos.h), and its view is kept for later actions while the directory is unchanged.
ViewRef directory_view(Host &host, const std::string &host_dir);
// The view to find one name in: the directory's view, or, for a directory that can be searched
// but not listed (execute without read permission), a view of the entries with the given host
// names alone, as far as the host lets them be examined. Null when neither can be had.
ViewRef view_to_find(Host &host, const std::string &host_dir,
                     const std::vector<std::string> &host_names);
// The file layer changed the directory (created, replaced or removed a file): it is listed again
// when it is next looked at.
void directory_changed(const std::string &host_dir);
// A command of the host ran: what the user's action has listed may have changed.
void end_directory_action();
// Every view and every name given are forgotten (a new run).
void forget_directory_views();
