#pragma once
// The image parts of image blocks and pattern brushes: the 28-byte image
// information, the palette, and the pixel rows of a surface (cropped to a
// source rectangle, or whole), mirrored when the destination is.

#include <vector>

#include "driver/gfx/Pdev.h"

constexpr std::size_t kImageInfoSize = 28;

struct GfxImagePart {
  std::vector<BYTE> bytes;  // information, palette, rows, zero bytes to a multiple of 4
  RECTL sent{};             // the source rectangle within the rows sent
};

// The information's pixel format code of a surface format.
WORD GfxImageFormatCode(ULONG format);
// Builds the part for `source` through `xlate`. With `sourceRect` and
// cropping, only the rows and bytes that cover it are sent (one- and
// four-bit rows keep the first pixel's offset in its byte unless mirrored
// in x); mirrorX and mirrorY reverse the pixels of each row and the rows.
bool GfxBuildImagePart(SURFOBJ* source, XLATEOBJ* xlate, const RECTL* sourceRect, bool crop, bool mirrorX,
                       bool mirrorY, GfxImagePart* part);
// The information of a mask surface: its whole bit buffer as it is held.
std::vector<BYTE> GfxBuildMaskPart(SURFOBJ* mask);
