/*
 * Counts the processors in the calling thread's affinity mask, or the hardware's when that fails;
 * the floor of 1 covers hardware_concurrency answering 0.
 */
#include "platform/base/runtime/UsableProcessors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

int UsableProcessors() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus)
                                                                  : static_cast<int>(std::thread::hardware_concurrency());
  return std::max(count, 1);
}
