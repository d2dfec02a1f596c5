/*
 * Reads and writes the bitmap header field by field, works out how large a block a header calls
 * for, and allocates such blocks. NewPackedDib fills in a header, lets ComputeDibLayout refuse or
 * size it, and only then allocates and writes. The stride and table helpers feed that layout, so
 * code that walks the pixels must agree with them to land on the same offsets.
 */
#include "platform/imaging/PackedDib.h"

#include <cstring>
#include <limits>

#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"

// Checks nothing: 40 readable bytes must lie at `p`. The casts to LONG keep the sign of a negative
// height.
DibHeader ReadDibHeader(const BYTE* p) {
  DibHeader h;
  h.size = LoadLE32(p);
  h.width = static_cast<LONG>(LoadLE32(p + 4));
  h.height = static_cast<LONG>(LoadLE32(p + 8));
  h.planes = LoadLE16(p + 12);
  h.bitCount = LoadLE16(p + 14);
  h.compression = LoadLE32(p + 16);
  h.sizeImage = LoadLE32(p + 20);
  h.xPelsPerMeter = static_cast<LONG>(LoadLE32(p + 24));
  h.yPelsPerMeter = static_cast<LONG>(LoadLE32(p + 28));
  h.clrUsed = LoadLE32(p + 32);
  h.clrImportant = LoadLE32(p + 36);
  return h;
}

void WriteDibHeader(BYTE* p, const DibHeader& h) {
  StoreLE32(p, h.size);
  StoreLE32(p + 4, static_cast<DWORD>(h.width));
  StoreLE32(p + 8, static_cast<DWORD>(h.height));
  StoreLE16(p + 12, h.planes);
  StoreLE16(p + 14, h.bitCount);
  StoreLE32(p + 16, h.compression);
  StoreLE32(p + 20, h.sizeImage);
  StoreLE32(p + 24, static_cast<DWORD>(h.xPelsPerMeter));
  StoreLE32(p + 28, static_cast<DWORD>(h.yPelsPerMeter));
  StoreLE32(p + 32, h.clrUsed);
  StoreLE32(p + 36, h.clrImportant);
}

std::uint64_t DibStride(std::int64_t width, int bitCount) {
  if (width < 0) width = -width;
  // Rounds up to whole 32-bit units: 37 pixels of 24 bits are 888 bits, (888 + 31) / 32 = 28
  // units, 112 bytes, one of them padding.
  return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 31) / 32 * 4;
}

DWORD DibFullTableLength(int bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

DWORD DibTableLength(const DibHeader& h) { return h.clrUsed != 0 ? h.clrUsed : DibFullTableLength(h.bitCount); }

bool ComputeDibLayout(const DibHeader& h, DibLayout* out) {
  switch (h.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  if (h.width <= 0 || h.height <= 0) return false;
  const DWORD table = DibTableLength(h);
  // A palette longer than 256 entries is never valid for an indexed bitmap;
  // for direct colours a long table only wastes memory, so it is bounded too.
  if (table > 256) return false;
  const std::uint64_t stride = DibStride(h.width, h.bitCount);
  // Cannot wrap: with both sides at most 2^31 - 1 and 32 bits a pixel, the product stays about
  // 2^34 below 2^64, which leaves room for the header and table.
  const std::uint64_t image = stride * static_cast<std::uint64_t>(h.height);
  const std::uint64_t total = kDibHeaderSize + 4ull * table + image;
  if (total > std::numeric_limits<DWORD>::max()) return false;
  out->tableBytes = 4 * table;
  out->stride = static_cast<DWORD>(stride);
  out->imageBytes = static_cast<DWORD>(image);
  out->totalBytes = static_cast<DWORD>(total);
  return true;
}

HGLOBAL NewPackedDib(LONG width, LONG height, WORD bitCount, DWORD tableLength) {
  DibHeader h;
  h.width = width;
  h.height = height;
  h.bitCount = bitCount;
  // A zero is stored as zero; DibTableLength turns it into the depth's full table, here and for
  // later readers.
  h.clrUsed = tableLength;
  DibLayout layout;
  if (!ComputeDibLayout(h, &layout)) return nullptr;
  h.sizeImage = layout.imageBytes;
  // GHND zero-fills the block, so only the header has to be written.
  HGLOBAL block = GlobalAlloc(GHND, layout.totalBytes);
  if (!block) return nullptr;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  WriteDibHeader(p, h);
  GlobalUnlock(block);
  return block;
}

bool IsReadablePictureSize(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= std::int64_t{kMaxReadablePixels} &&
         static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= kMaxReadablePixels;
}
