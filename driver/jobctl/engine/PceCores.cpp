#include "driver/jobctl/engine/PceCores.h"

#include <atomic>

#include <sched.h>

namespace {

std::atomic<int32_t> g_setCores{0};

} // namespace

int32_t PceUsableCores() {
  if (const int32_t set = g_setCores.load(); set > 0) return set;
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof(cores), &cores) != 0) return 1;
  return CPU_COUNT(&cores) > 1 ? CPU_COUNT(&cores) : 1;
}

int32_t PceSetUsableCores(int32_t cores) { return g_setCores.exchange(cores > 0 ? cores : 0); }
