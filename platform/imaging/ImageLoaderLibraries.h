#pragma once
// The image-loader libraries, bound at run time the way the program expects
// them: "ZorpPNG" (LoadPNG and the zlib entry points), "ZorpJPEG" (LoadJPEG)
// and "Zorp2LIB" (LoadTIFF, LoadGIF) by export name, and the Photo CD access
// library "PCDLIB32" by ordinal. Each library is loaded by name on first use
// and kept for the life of the process.
//
// A loader takes a file path and hands back, through its second argument, a
// movable global-memory block holding an uncompressed packed bitmap
// (PackedDib.h) that the caller owns; it answers 0 on success and non-zero
// otherwise, and then the handle is not to be used. When the library or the
// export is missing the call answers kImageLibraryMissing.

#include <zlib.h>

#include "platform/base/types/WinTypes.h"

constexpr int kImageLibraryMissing = -1;

// Loads the four libraries, for a program that reads no picture without
// them (a tool drawing a document as the designer draws it), each with the
// entries it must have: true, or false with the loader's error of the first
// that cannot be loaded, which names it and says why (LoadLibrary), or
// ERROR_PROC_NOT_FOUND naming the library, its file and the entry it lacks.
bool LoadImageLoaderLibraries();

int LoadPNG(LPCSTR path, HGLOBAL* dib);
int LoadJPEG(LPCSTR path, HGLOBAL* dib);
// A JPEG decoded at the smallest of the decoder's reduced scales (n/8) at
// which it is still no smaller than itself fitted within boxWidth x
// boxHeight; whole when the box is not smaller than the picture. For callers
// that reduce the picture to that box next: far less to decode and to
// reduce, and the decoder's reduction averages where a resampler skips. A
// library without this export gives the whole picture (LoadJPEG).
int LoadJPEGToFit(LPCSTR path, LONG boxWidth, LONG boxHeight, HGLOBAL* dib);
int LoadTIFF(LPCSTR path, HGLOBAL* dib);
int LoadGIF(LPCSTR path, HGLOBAL* dib);

// The zlib entry points of "ZorpPNG", over the standard zlib stream record
// (zero it before the init call). Each answers zlib's own codes; a missing
// library answers Z_STREAM_ERROR.
int Z_deflateInit(z_streamp stream, int level);
int Z_deflate(z_streamp stream, int flush);
int Z_deflateEnd(z_streamp stream);
int Z_inflateInit(z_streamp stream);
int Z_inflate(z_streamp stream, int flush);
int Z_inflateEnd(z_streamp stream);

// The six entry points as one set. A caller that must see the compressor
// fail (the tests of what a failed save leaves behind) puts its own set in
// place for a while; null puts back the module's.
struct ZlibEntries {
  int (*deflateInit)(z_streamp stream, int level);
  int (*deflate)(z_streamp stream, int flush);
  int (*deflateEnd)(z_streamp stream);
  int (*inflateInit)(z_streamp stream);
  int (*inflate)(z_streamp stream, int flush);
  int (*inflateEnd)(z_streamp stream);
};
void OverrideZlibEntries(const ZlibEntries* entries);

// The Photo CD access library's entry points by ordinal. Every entry answers
// a 16-bit status, 0 on success.
struct PhotoCdEntries {
  SHORT (*open)(LPCSTR path, HANDLE* image);                        // ordinal 5
  SHORT (*getResolutions)(HANDLE image, DWORD* mask, DWORD* unused);  // ordinal 14
  SHORT (*selectResolution)(HANDLE image, int resolution);           // ordinal 28
  SHORT (*setOption)(HANDLE image, int option);                      // ordinal 30
  SHORT (*readImage)(HANDLE image, int reserved, HGLOBAL* dib);      // ordinal 3
  SHORT (*close)(HANDLE image);                                      // ordinal 6
};
// The bound entries, or null when the library or any of its six ordinals is
// missing.
const PhotoCdEntries* BindPhotoCdLibrary();
