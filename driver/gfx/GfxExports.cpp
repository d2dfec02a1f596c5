// The exports of libpravgfx.so: the graphics engine finds the driver's
// entry points through DrvEnableDriver.

#include "driver/gfx/Gfx.h"

#define GFX_EXPORT extern "C" __attribute__((visibility("default")))

GFX_EXPORT BOOL DrvEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* data) {
  return GfxEnableDriver(engineVersion, size, data);
}

GFX_EXPORT BOOL DrvQueryDriverInfo(DWORD mode, void* buffer, DWORD size, DWORD* needed) {
  return GfxQueryDriverInfo(mode, buffer, size, needed);
}

GFX_EXPORT void DrvDisableDriver() { GfxDisableDriver(); }
