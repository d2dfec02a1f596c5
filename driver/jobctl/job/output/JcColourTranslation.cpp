/*
 * Runs single colours, palettes and whole bitmaps through a colour transform in place. The
 * transform writes to separate memory and the result is copied back on success; a palette that
 * fails midway is restored, so a return of 0 leaves the input as it was. JcTranslateBitmap picks
 * the route by the bitmap's kind.
 */
#include "driver/jobctl/job/output/JcColourTranslation.h"

#include <cstring>
#include <vector>

#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"

int JcTranslateColour(BYTE* colour, HTRANSFORM transform) {
  if (!colour || !transform) return 0;
  BYTE out[3];
  if (TranslateBitmapBits(transform, colour, BM_RGBTRIPLETS, 1, 1, 0, out, BM_RGBTRIPLETS, 0, nullptr, 0) != 1) {
    return 0;
  }
  std::memcpy(colour, out, 3);
  return 1;
}

int JcTranslatePalette(BYTE* bitmap, HTRANSFORM transform) {
  if (!bitmap || !transform) return 0;
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  BYTE* palette = bitmap + kBitmapHeaderSize;
  const std::vector<BYTE> saved(palette, palette + h.paletteBytes);
  // Entries are four bytes apart but three are translated; the fourth keeps its value. A 1024-byte
  // palette gives 256 entries.
  for (DWORD at = 0; at + 4 <= h.paletteBytes; at += 4) {
    BYTE out[3];
    if (TranslateBitmapBits(transform, palette + at, BM_BGRTRIPLETS, 1, 1, 0, out, BM_BGRTRIPLETS, 0, nullptr, 0) != 1) {
      // Earlier entries are already overwritten here, so the whole palette goes back.
      std::memcpy(palette, saved.data(), saved.size());
      return 0;
    }
    std::memcpy(palette + at, out, 3);
  }
  return 1;
}

int JcTranslateBitmap(BYTE* bitmap, HTRANSFORM transform) {
  if (!bitmap || !transform) return 0;
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  // Pixels of these kinds are indices into the palette, so translating the palette recolours the
  // picture.
  if (h.paletteBytes > 0 && h.kind <= kBitmap8Palette) return JcTranslatePalette(bitmap, transform);
  if (h.kind != kBitmap24 && h.kind != kBitmap24RedFirst) return 0;
  const BMFORMAT format = h.kind == kBitmap24 ? BM_BGRTRIPLETS : BM_RGBTRIPLETS;
  BYTE* pixels = bitmap + kBitmapHeaderSize + h.paletteBytes;
  const std::size_t bytes = static_cast<std::size_t>(h.stride) * h.height;
  std::vector<BYTE> scratch(pixels, pixels + bytes), translated(bytes);
  if (TranslateBitmapBits(transform, scratch.data(), format, h.width, h.height, h.stride, translated.data(), format,
                          h.stride, nullptr, 0) != 1) {
    return 0;
  }
  std::memcpy(pixels, translated.data(), bytes);
  return 1;
}
