// Loading a library when a command first needs it, and the message when it cannot be loaded.
#include "core/on_demand_library.h"

void *open_on_demand(const OnDemandLibrary &library) {
  return dlopen(library.file, RTLD_NOW | RTLD_LOCAL);
}

void close_on_demand(void *handle) {
  if (handle) dlclose(handle);
}

std::string missing_library_message(const OnDemandLibrary &library) {
  return std::string(library.needed_by) + " needs " + library.name + " (Debian package " +
         library.package + ")";
}
