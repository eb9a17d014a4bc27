// A shared library that only some commands need, loaded the first time one of them runs, so that
// the start of the program pays nothing for it. It is loaded by the same dynamic loader as the
// program's own libraries, into the one C library and C++ runtime of the process. Where it is
// missing or unusable (absent, not a shared object, without a function the program calls), the
// command that needs it says so, naming the library and the Debian package that installs it.
#pragma once

#include <dlfcn.h>
#include <string>

struct OnDemandLibrary {
  // What dlopen is given: a soname, found where the loader finds the program's own libraries
  // (LD_LIBRARY_PATH, the system's directories); or a path, for a module installed with mta.
  const char *file;
  const char *name;      // as users know it: "libxlsxwriter"
  const char *package;   // the Debian package that installs it
  const char *needed_by; // what needs it: "--convert-to xlsx"
};

// The library's handle, loaded now (every symbol bound at once, none shared with later loads);
// null when it cannot be loaded.
void *open_on_demand(const OnDemandLibrary &library);

// function set to the library's symbol name; false when the library has none of that name.
template <typename Function> bool find_symbol(void *handle, const char *name, Function &function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

// A library that cannot serve (open_on_demand gave none, or find_symbol missed) let go again.
void close_on_demand(void *handle);

// "--convert-to xlsx needs libxlsxwriter (Debian package libxlsxwriter4)"
std::string missing_library_message(const OnDemandLibrary &library);
