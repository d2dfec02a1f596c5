// The zlib entry points of the PNG module: the library's own calls, with the
// version check of the init macros done here so that callers need only the
// stream record.

#include "modules/zorppng/ZorpPng.h"

extern "C" {
int Z_deflateInit(z_streamp stream, int level) { return deflateInit(stream, level); }
int Z_deflate(z_streamp stream, int flush) { return deflate(stream, flush); }
int Z_deflateEnd(z_streamp stream) { return deflateEnd(stream); }
int Z_inflateInit(z_streamp stream) { return inflateInit(stream); }
int Z_inflate(z_streamp stream, int flush) { return inflate(stream, flush); }
int Z_inflateEnd(z_streamp stream) { return inflateEnd(stream); }
}
