// Preloaded into a run of the program by bench/convert: the peak of the process's Private_Dirty
// (KiB, /proc/self/smaps_rollup), read every millisecond by a thread of its own and at the end of
// the run, appended then to the file that MTA_PRIVATE_OUT names. Sampled from inside, the figure
// also sees blocks that the C library maps for a while and gives back (a long listing's table);
// the sampling thread's own stack adds the same few KiB to every run.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace {

std::atomic<long> peak{-1};

long private_dirty() {
  FILE *rollup = std::fopen("/proc/self/smaps_rollup", "r");
  if (!rollup) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, rollup))
    if (std::strncmp(line, "Private_Dirty:", 14) == 0) kib = std::atol(line + 14);
  std::fclose(rollup);
  return kib;
}

void sample() {
  long now = private_dirty();
  for (long seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {}
}

void *sample_every_millisecond(void *) {
  for (;;) {
    sample();
    usleep(1000);
  }
}

[[gnu::constructor]] void start_sampling() {
  if (!std::getenv("MTA_PRIVATE_OUT")) return;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, sample_every_millisecond, nullptr) == 0)
    pthread_detach(thread);
}

[[gnu::destructor]] void report_peak() {
  const char *out = std::getenv("MTA_PRIVATE_OUT");
  if (!out) return;
  sample();
  if (FILE *file = std::fopen(out, "a")) {
    std::fprintf(file, "%ld\n", peak.load());
    std::fclose(file);
  }
}

} // namespace
