#pragma once
// The bitmap payload of an image, mask or pattern part: found in the record
// or read from the file the record names, with 16-bit and 32-bit bit-field
// bitmaps normalised to 24-bit pixels (blue, green, red) and, on request,
// palette bitmaps expanded. A payload keeps a private copy where it had to
// read, widen or must not change the page file.

#include <cstdint>
#include <string>

#include "platform/base/types/WinTypes.h"

class JcPageChain;

struct JcImageData {
  DWORD flags = 0;            // kImagePrivate, kImageExpanded
  DWORD size = 0;             // the bitmap's bytes
  std::uint64_t offset = 0;   // of the bitmap through the chain
  BYTE* copy = nullptr;       // or its private copy
  JcPageChain** chainSlot = nullptr;
};
constexpr DWORD kImagePrivate = 0x80000000;
constexpr DWORD kImageExpanded = 0x20000000;
constexpr DWORD kImageModeExpandPalette = 0x1;
constexpr DWORD kImageModePreview = 0x2;

// Makes the payload of `size` bitmap bytes at `offset` (or in `memory`).
// With size 1 the bytes there are a NUL-terminated file name within the
// `nameBytes` left in the record; the file must lie in `folder` (the job's
// temp folder), and is deleted after reading with `deleteFile`. A payload
// that cannot be had has no bitmap (JcImageBitmap answers null).
void JcMakeImageData(JcImageData* payload, JcPageChain** chainSlot, std::uint64_t offset, BYTE* memory, DWORD size,
                     std::uint64_t nameBytes, const std::string& folder, int deleteFile, DWORD mode);
void JcDestroyImageData(JcImageData* payload);
BYTE* JcImageBitmap(const JcImageData* payload);
// Bit-field bitmaps (kinds 4 and 7) to 24-bit, in their buffer; 1 when converted.
int JcNormaliseBitmap(BYTE* bitmap, std::uint64_t capacity);
// The bytes an uncompressed palette or grey bitmap (kinds 0 to 3) takes in
// 24-bit pixels, header included; 0 for any other bitmap.
std::uint64_t JcExpandedPaletteBytes(const BYTE* bitmap);
// Its pixels in 24-bit; `out` holds JcExpandedPaletteBytes (header included).
int JcExpandPaletteBitmap(const BYTE* bitmap, BYTE* out);
// Turns the payload's palette or grey bitmap into a private copy of 24-bit
// pixels, as photo correction takes them; 0 when it cannot (another kind,
// run-length rows, no memory), and the payload stays as it was.
int JcExpandPalettePayload(JcImageData* payload);
// Fades every colour toward white by `percent` (stamps); with replaceBlack,
// pure black becomes the faded `colour` (blue, green, red) instead.
void JcFadeBitmap(BYTE* bitmap, DWORD percent, const BYTE colour[3], int replaceBlack);
// The masks and shifts of a bit-field bitmap (red, green, blue).
int JcBitfieldShifts(const BYTE* bitmap, DWORD masks[3], DWORD shifts[3]);
