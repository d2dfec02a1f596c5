#pragma once
// The TIFF and GIF loader module ("Zorp2LIB"), bound by export name.

#include "platform/base/types/WinTypes.h"

#define ZORP2LIB_EXPORT __attribute__((visibility("default")))

extern "C" {
ZORP2LIB_EXPORT int LoadTIFF(LPCSTR path, HGLOBAL* dib);
ZORP2LIB_EXPORT int LoadGIF(LPCSTR path, HGLOBAL* dib);
}
