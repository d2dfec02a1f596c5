#pragma once
// The engine's resources: the grain patterns, typed 1001 with ids 1 to 4,
// each an 8-bit palette bitmap file (pixel rows from byte 1078).
//
// They are read from the resource module the engine is given, through the
// system's resource calls; the patterns are generated at build time
// (tools/PcePatternGen) and compiled into that module's bundle from
// PceResources.rc.

#include "platform/base/types/WinTypes.h"

#include <cstdint>

constexpr uint16_t kPceResourceType = 1001;
constexpr uint32_t kPcePatternPixelOffset = 1078;

// The resource of type 1001 named by the low 16 bits of `id`, loaded from
// `module`; null when the module has no such resource.
HGLOBAL PceLoadResource(HMODULE module, uint32_t id);
// The resource's bytes, or null for a null resource.
const uint8_t* PceLockResource(HGLOBAL resource);
// 1 when the system reports the release as done, else 0.
int32_t PceFreeResource(HGLOBAL resource);
