// libpravjc.so, job control. Its entry points are bound by ordinal through
// this table; its resource bundle holds the photo-correction engine's grain
// patterns (resources of type 1001), which the engine loads from this module.

#include "platform/system/ModuleOrdinals.h"

extern "C" __attribute__((visibility("default"))) const ModuleOrdinal ModuleOrdinals[] = {{0, nullptr}};
