#pragma once
// The PNG loader module ("ZorpPNG"): LoadPNG and the zlib entry points that
// the program's documents and thumbnail caches compress through. Bound by
// export name.

#include <zlib.h>

#include "platform/base/types/WinTypes.h"

#define ZORPPNG_EXPORT __attribute__((visibility("default")))

extern "C" {
ZORPPNG_EXPORT int LoadPNG(LPCSTR path, HGLOBAL* dib);
ZORPPNG_EXPORT int Z_deflateInit(z_streamp stream, int level);
ZORPPNG_EXPORT int Z_deflate(z_streamp stream, int flush);
ZORPPNG_EXPORT int Z_deflateEnd(z_streamp stream);
ZORPPNG_EXPORT int Z_inflateInit(z_streamp stream);
ZORPPNG_EXPORT int Z_inflate(z_streamp stream, int flush);
ZORPPNG_EXPORT int Z_inflateEnd(z_streamp stream);
}
