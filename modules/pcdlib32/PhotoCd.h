#pragma once
// Our Photo CD access module ("PCDLIB32"), bound by ordinal. It reads the
// three base resolutions of an image pack, which the format stores
// uncompressed: index 0 Base/16 (192 x 128), 1 Base/4 (384 x 256) and 2 Base
// (768 x 512). Each is a run of row pairs, two luma rows of the full width
// followed by one row of each chroma channel at half width, and becomes a
// 24-bit packed bitmap. The higher resolutions (3 4Base, 4 16Base) are
// Huffman-coded residuals that this module does not decode: it lists them
// when the file holds them but refuses to select them (status 3002). The
// read option is accepted and has no effect; the stored orientation is not
// applied.
//
// Statuses: 0 success, 12 not an image pack, 3002 a resolution that cannot be read, 3003 out of memory, 3004 the file ends
// early, 3006 the file cannot be opened, 3005 a bad image handle.

#include "platform/base/types/WinTypes.h"

#define PCDLIB32_EXPORT __attribute__((visibility("default")))

extern "C" {
PCDLIB32_EXPORT SHORT PcdOpen(LPCSTR path, HANDLE* image);                      // ordinal 5
PCDLIB32_EXPORT SHORT PcdGetResolutions(HANDLE image, DWORD* mask, DWORD* unused);  // ordinal 14
PCDLIB32_EXPORT SHORT PcdSelectResolution(HANDLE image, int resolution);       // ordinal 28
PCDLIB32_EXPORT SHORT PcdSetOption(HANDLE image, int option);                  // ordinal 30
PCDLIB32_EXPORT SHORT PcdReadImage(HANDLE image, int reserved, HGLOBAL* dib);  // ordinal 3
PCDLIB32_EXPORT SHORT PcdClose(HANDLE image);                                  // ordinal 6
}

// Where the image pack keeps things; shared with the tests that write packs.
namespace photocd {
constexpr long kSignatureOffset = 0x800;
constexpr char kSignature[] = "PCD_IPI";
struct BaseResolution {
  long offset;
  int width;
  int height;
};
constexpr BaseResolution kBaseResolutions[3] = {{0x2000, 192, 128}, {0xB800, 384, 256}, {0x30000, 768, 512}};
constexpr int kReadableResolutions = 3;
constexpr int kResolutionCount = 5;
}  // namespace photocd
