// Preloaded into a run of the program by bench/convert: at the end of the run, appends the
// process's Private_Dirty (KiB, /proc/self/smaps_rollup) to the file that MTA_PRIVATE_OUT names.
// From the start the C library is told to give no memory back (no mapping of its own for a large
// block, no trimming of the heap), so that the figure is the run's peak.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

[[gnu::constructor]] void keep_all_memory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
}

[[gnu::destructor]] void report_private_dirty() {
  const char *out = std::getenv("MTA_PRIVATE_OUT");
  FILE *rollup = std::fopen("/proc/self/smaps_rollup", "r");
  if (!out || !rollup) return;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, rollup))
    if (std::strncmp(line, "Private_Dirty:", 14) == 0) kib = std::atol(line + 14);
  std::fclose(rollup);
  if (FILE *file = std::fopen(out, "a")) {
    std::fprintf(file, "%ld\n", kib);
    std::fclose(file);
  }
}

} // namespace
