#include "driver/jobctl/engine/PceResource.h"

// Generated from tools/PcePatternGen.cpp.
extern const PceResourceRecord kPcePatternResources[];
extern const int32_t kPcePatternResourceCount;

namespace {

// The built-in bundle is named by the address of this marker.
const char kEngineBundle = 0;

} // namespace

HMODULE PceEngineResourceModule() {
  return reinterpret_cast<HMODULE>(const_cast<char*>(&kEngineBundle));
}

PceResourceHandle PceFindPatternResource(HMODULE module, uint16_t id) {
  if (module != PceEngineResourceModule()) return nullptr;
  for (int32_t i = 0; i < kPcePatternResourceCount; ++i) {
    if (kPcePatternResources[i].id == id) return &kPcePatternResources[i];
  }
  return nullptr;
}

PceResourceHandle PceLoadResource(HMODULE module, uint32_t id) {
  return PceFindPatternResource(module, static_cast<uint16_t>(id & 0xFFFF));
}

const uint8_t* PceLockResource(PceResourceHandle resource) {
  return resource == nullptr ? nullptr : resource->data;
}

int32_t PceFreeResource(PceResourceHandle resource) { return resource != nullptr ? 1 : 0; }
