#pragma once
// How many cores the correction's line stages spread their lines over.

#include <cstdint>

// The cores this process may run on (its CPU affinity, which a job started
// on fewer cores than the machine has narrows), or the number set below.
// At least 1.
int32_t PceUsableCores();
// Makes PceUsableCores answer `cores` (0: the affinity again), for tests
// and measurements that compare one core with several; answers the
// previous setting.
int32_t PceSetUsableCores(int32_t cores);
