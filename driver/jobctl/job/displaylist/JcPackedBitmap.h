#pragma once
// The packed bitmaps of image, mask and pattern parts: a 28-byte header,
// the palette (4-byte entries blue, green, red, 0) or three bit-field masks,
// then the pixel rows, top row first.

#include <cstdint>

#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinTypes.h"

constexpr std::size_t kBitmapHeaderSize = 28;

enum JcBitmapKind : WORD {
  kBitmap1 = 0,
  kBitmap4 = 1,
  kBitmap8Palette = 2,
  kBitmap8Grey = 3,
  kBitmap16Fields = 4,
  kBitmap24 = 5,
  kBitmap24RedFirst = 6,
  kBitmap32Fields = 7,
};

struct JcBitmapHeader {
  WORD kind;
  WORD compression;
  DWORD width;
  DWORD height;
  DWORD stride;
  DWORD paletteBytes;
  DWORD pixelBytes;
  DWORD extra;

  static JcBitmapHeader Read(const BYTE* at) {
    return JcBitmapHeader{LoadLE16(at),      LoadLE16(at + 2),  LoadLE32(at + 4),  LoadLE32(at + 8),
                          LoadLE32(at + 12), LoadLE32(at + 16), LoadLE32(at + 20), LoadLE32(at + 24)};
  }
  void Write(BYTE* at) const {
    StoreLE16(at, kind);
    StoreLE16(at + 2, compression);
    StoreLE32(at + 4, width);
    StoreLE32(at + 8, height);
    StoreLE32(at + 12, stride);
    StoreLE32(at + 16, paletteBytes);
    StoreLE32(at + 20, pixelBytes);
    StoreLE32(at + 24, extra);
  }
};

// Bits per pixel of a kind; 0 for an unknown kind.
inline DWORD JcBitmapBits(WORD kind) {
  switch (kind) {
    case kBitmap1: return 1;
    case kBitmap4: return 4;
    case kBitmap8Palette: case kBitmap8Grey: return 8;
    case kBitmap16Fields: return 16;
    case kBitmap24: case kBitmap24RedFirst: return 24;
    case kBitmap32Fields: return 32;
    default: return 0;
  }
}

// The palette index of pixel x in a row of 1, 4 or 8 bits per pixel.
inline DWORD JcPaletteIndex(const BYTE* row, DWORD bits, DWORD x) {
  switch (bits) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0xF;
    default: return row[x];
  }
}

// Whether a bitmap of `bytes` bytes holds what its header promises: the
// palette and the rows (stride x height, each row wide enough for its
// pixels) inside it. Run-length rows (compression 1 and 2) need only their
// pixel bytes.
inline bool JcBitmapFits(const BYTE* bitmap, std::uint64_t bytes) {
  if (!bitmap || bytes < kBitmapHeaderSize) return false;
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  const DWORD bits = JcBitmapBits(h.kind);
  if (bits == 0) return false;
  const std::uint64_t rows = (h.compression == 1 || h.compression == 2)
                                 ? h.pixelBytes
                                 : static_cast<std::uint64_t>(h.stride) * h.height;
  if (h.compression != 1 && h.compression != 2 && static_cast<std::uint64_t>(h.stride) * 8 < std::uint64_t{bits} * h.width) {
    return false;
  }
  return kBitmapHeaderSize + std::uint64_t{h.paletteBytes} + rows <= bytes;
}

// Whether every pixel of a palette bitmap (kinds 0 to 2, run-length rows
// included) names an entry of its palette. Bitmaps without a palette pass.
bool JcBitmapIndicesInPalette(const BYTE* bitmap);
// Whether every pixel of an uncompressed palette bitmap (kinds 0 to 2)
// shows the same colour, however many entries its palette has.
bool JcBitmapOfOneColour(const BYTE* bitmap);
