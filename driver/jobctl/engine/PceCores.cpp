/*
 * One process-wide atomic holds the override: above zero it wins, while zero or less restores the
 * processor count.
 */
#include "driver/jobctl/engine/PceCores.h"

#include <atomic>

#include "platform/base/runtime/UsableProcessors.h"

namespace {

std::atomic<int32_t> g_setCores{0};

} // namespace

int32_t PceUsableCores() {
  if (const int32_t set = g_setCores.load(); set > 0) return set;
  return UsableProcessors();
}

int32_t PceSetUsableCores(int32_t cores) { return g_setCores.exchange(cores > 0 ? cores : 0); }
