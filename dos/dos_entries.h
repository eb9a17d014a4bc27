// Inside the file layer: a host directory as DOS sees it. Every entry has an 8.3 name in upper
// case; a host name that is not one gets a stable alias (BUDGET~1.TXT). Host names are UTF-8,
// DOS names Shift-JIS.
#pragma once

#include <string>
#include <string_view>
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

// The entries of a host directory without "." and "..", by the bytes of their DOS names.
// Returns false when the directory cannot be read.
bool list_dos_entries(Host &host, const std::string &host_dir, std::vector<DosEntry> &entries);
// The same entries with their names and kinds only, enough to walk a path (Host::list_names).
bool list_dos_names(Host &host, const std::string &host_dir, std::vector<DosEntry> &entries);
// The entry a DOS name means: the exact host name first, then the DOS name in any case.
const DosEntry *find_dos_entry(const std::vector<DosEntry> &entries, std::string_view name);
