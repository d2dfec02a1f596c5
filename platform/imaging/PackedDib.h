#pragma once
// The packed device-independent bitmap that every picture of the program
// travels in: a 40-byte info header, the colour table (RGBQUAD entries:
// blue, green, red, 0) and the pixel rows back to back in one block of
// movable global memory. Rows are padded to 32 bits and stored bottom-up
// when the height is positive. The block goes to the clipboard, into
// documents and across module boundaries as it is, so its header is read and
// written field by field at fixed little-endian offsets.

#include <cstdint>

#include "platform/base/types/WinTypes.h"

// The fields of the 40-byte info header, in their stored order.
struct DibHeader {
  DWORD size = 40;
  LONG width = 0;
  LONG height = 0;
  WORD planes = 1;
  WORD bitCount = 0;
  DWORD compression = 0;
  DWORD sizeImage = 0;
  LONG xPelsPerMeter = 0;
  LONG yPelsPerMeter = 0;
  DWORD clrUsed = 0;
  DWORD clrImportant = 0;
};

constexpr DWORD kDibHeaderSize = 40;
// Compression values of the header.
constexpr DWORD kDibRgb = 0;
constexpr DWORD kDibRle8 = 1;
constexpr DWORD kDibRle4 = 2;
constexpr DWORD kDibBitFields = 3;

DibHeader ReadDibHeader(const BYTE* p);
void WriteDibHeader(BYTE* p, const DibHeader& h);

// Bytes of one stored row: ((width x depth + 31) / 32) x 4, computed in 64
// bits so that no width can wrap it.
std::uint64_t DibStride(std::int64_t width, int bitCount);
// Colour-table entries of a header: colours used when non-zero, else 2, 16
// or 256 for 1, 4 and 8 bits, else 0.
DWORD DibTableLength(const DibHeader& h);
// The same for a depth with no colours-used value.
DWORD DibFullTableLength(int bitCount);

// The sizes of a block laid out from a header, checked: false when the width
// or height is not positive, the depth is not 1, 4, 8, 16, 24 or 32, the
// colour table is longer than the depth can index, or the block would not
// fit in 32 bits.
struct DibLayout {
  DWORD tableBytes = 0;  // 4 x table length
  DWORD stride = 0;
  DWORD imageBytes = 0;  // stride x height
  DWORD totalBytes = 0;  // header + table + image
};
bool ComputeDibLayout(const DibHeader& h, DibLayout* out);

// The largest picture a reader of outside bytes takes: 2^28 pixels (16384 x
// 16384; a 24-bit picture of 768 MB), far more than a disc label needs even
// at the printer's finest resolution. A file that declares more is refused
// before anything is allocated for it.
constexpr std::uint64_t kMaxReadablePixels = std::uint64_t{1} << 28;
bool IsReadablePictureSize(std::int64_t width, std::int64_t height);

// A new movable, zero-filled block for an uncompressed bitmap of the given
// size and depth with a colour table of `tableLength` entries (0 for the
// depth's full table), its header filled in. Null when the size is invalid
// or memory runs out.
HGLOBAL NewPackedDib(LONG width, LONG height, WORD bitCount, DWORD tableLength = 0);
