#pragma once
// The engine's resources: the grain patterns, typed 1001 with ids 1 to 4,
// each an 8-bit palette bitmap file (pixel rows from byte 1078).
//
// The patterns are made at build time by our generator (tools/PcePatternGen)
// and compiled into the engine. PceFindPatternResource is the one place that
// finds them; once modules carry resource bundles it is where the lookup
// through the module's bundle goes.

#include "platform/base/WinTypes.h"

#include <cstdint>

constexpr uint16_t kPceResourceType = 1001;
constexpr uint32_t kPcePatternPixelOffset = 1078;

struct PceResourceRecord {
  uint16_t id;
  uint32_t size;
  const uint8_t* data;
};

using PceResourceHandle = const PceResourceRecord*;

// The module that carries the engine's own patterns.
HMODULE PceEngineResourceModule();
// The pattern resource of `module` with the id, or null.
PceResourceHandle PceFindPatternResource(HMODULE module, uint16_t id);

// Only the low 16 bits of the identifier name the resource.
PceResourceHandle PceLoadResource(HMODULE module, uint32_t id);
const uint8_t* PceLockResource(PceResourceHandle resource);
int32_t PceFreeResource(PceResourceHandle resource);
