/*
 * Converts between a packed DIB and the bytes of its cache file, and works out the dimensions and
 * allocation size of the reduced bitmap. Writing just puts a file header in front of the DIB,
 * while reading checks each size against the bytes at hand before copying anything out.
 */
#include "driver/ui/sheetsupport/sheet/SwbFile.h"

#include <algorithm>
#include <cstdint>

#include "platform/base/types/ByteOrder.h"
#include "platform/gdi/bitmaps/DibFormat.h"

DWORD SwbDibSize(LONG width, LONG height, WORD bits) {
  // One byte per pixel is reckoned at either depth. For 128 x 96 at 8 bits that is 40 + 1024 +
  // 12288 + 512 = 13864. The extra 512 covers row padding, at most 3 bytes for each of up to 128
  // rows.
  const std::uint64_t size = sizeof(BITMAPINFOHEADER) + 4ull * (1ull << bits) +
                             static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) + 512;
  return static_cast<DWORD>(size);
}

void SwbTargetSize(LONG width, LONG height, LONG* targetWidth, LONG* targetHeight) {
  const std::int64_t w = width, h = height;
  // The shorter side is scaled in 64 bits and rounds down: 640 x 480 becomes 128 x 96, and 1000 x
  // 3 would give 0 but is raised to 1.
  if (h < w) {
    *targetWidth = kSwbSide;
    *targetHeight = static_cast<LONG>(std::max<std::int64_t>(1, h * kSwbSide / w));
  } else {
    *targetWidth = static_cast<LONG>(std::max<std::int64_t>(1, w * kSwbSide / std::max<std::int64_t>(h, 1)));
    *targetHeight = kSwbSide;
  }
}

bool ReadSwbDib(const BYTE* bytes, std::size_t size, std::vector<BYTE>* dib) {
  BITMAPFILEHEADER file{};
  if (!bytes || !ReadBitmapFileHeader(bytes, size, file)) return false;
  if (file.bfType != kBitmapFileType || file.bfOffBits != kSwbHeaderSize) return false;
  if (file.bfSize < kSwbHeaderSize + sizeof(BITMAPINFOHEADER) || file.bfSize > size) return false;
  const std::size_t dibSize = file.bfSize - kSwbHeaderSize;
  const BYTE* start = bytes + kSwbHeaderSize;
  BITMAPINFOHEADER header{};
  if (!ReadBitmapInfoHeader(start, dibSize, header) || header.biSize != sizeof(BITMAPINFOHEADER)) return false;
  if (header.biWidth < 1 || header.biWidth > kSwbSide || header.biHeight < 1 || header.biHeight > kSwbSide ||
      header.biPlanes != 1 || (header.biBitCount != 1 && header.biBitCount != 8) || header.biCompression != 0)
    return false;
  const std::uint64_t colours = 1ull << header.biBitCount;
  // A count of 0, which bitmaps commonly use for a full table, is refused too.
  if (header.biClrUsed != colours) return false;
  const std::uint64_t needed = sizeof(BITMAPINFOHEADER) + 4 * colours +
                               std::uint64_t{DibRowBytes(header.biWidth, header.biBitCount)} *
                                   static_cast<std::uint64_t>(header.biHeight);
  // Only a shortfall is refused, since spare bytes behind the rows are normal here; they are
  // copied along with the DIB.
  if (needed > dibSize) return false;
  dib->assign(start, start + dibSize);
  return true;
}

std::vector<BYTE> MakeSwbFile(const BYTE* dib, DWORD dibSize) {
  std::vector<BYTE> file(kSwbHeaderSize + dibSize);
  BITMAPFILEHEADER header{kBitmapFileType, static_cast<DWORD>(kSwbHeaderSize + dibSize), 0, 0,
                          static_cast<DWORD>(kSwbHeaderSize)};
  WriteBitmapFileHeader(header, file.data());
  std::copy(dib, dib + dibSize, file.begin() + kSwbHeaderSize);
  return file;
}
