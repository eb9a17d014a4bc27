// Loading a library when a command first needs it, and the message when it cannot be loaded.
#include "core/on_demand_library.h"

#include "core/messages.h"

void *open_on_demand(const OnDemandLibrary &library) {
  return dlopen(library.file, RTLD_NOW | RTLD_LOCAL);
}

void close_on_demand(void *handle) {
  if (handle) dlclose(handle);
}

std::string missing_library_message(const OnDemandLibrary &library) {
  // TRANSLATORS: "--convert-to xlsx needs libxlsxwriter (Debian package libxlsxwriter4)".
  return formatted(tr("%s needs %s (Debian package %s)"), library.needed_by, library.name,
                   library.package);
}
