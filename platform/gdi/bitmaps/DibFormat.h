#pragma once
// Device-independent bitmap headers. A packed DIB is a BITMAPINFOHEADER, its
// colour table and the pixel rows (each padded to 4 bytes, bottom-up when the
// height is positive). BITMAPFILEHEADER is the 14-byte prefix of a .bmp file;
// it is read and written field by field (ReadBitmapFileHeader and friends).

#include <cstddef>

#include "platform/base/types/WinTypes.h"

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == 14);
static_assert(offsetof(BITMAPINFOHEADER, biClrUsed) == 32);

struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

struct RGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
};
static_assert(sizeof(RGBTRIPLE) == 3);

// Variable-length: the colour table follows the header.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
static_assert(sizeof(BITMAPINFO) == 44);

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(offsetof(BITMAPFILEHEADER, bfOffBits) == 10);

// "BM", the file type of a bitmap file.
constexpr WORD kBitmapFileType = 0x4D42;

// Bytes in one stored row of a DIB: width * bits rounded up to 32-bit words.
constexpr DWORD DibRowBytes(LONG width, WORD bitCount) {
  return ((static_cast<DWORD>(width < 0 ? -width : width) * bitCount + 31u) / 32u) * 4u;
}

// Number of colour-table entries that follow a header: biClrUsed when set,
// else 2, 16 or 256 for 1, 4 and 8 bits per pixel, else 0 (three masks for
// BI_BITFIELDS are counted separately by DibColorTableBytes).
DWORD DibPaletteEntries(const BITMAPINFOHEADER& header);
// Bytes between the end of the header and the first pixel row.
DWORD DibColorTableBytes(const BITMAPINFOHEADER& header);

// Field-by-field little-endian reading and writing of the 14-byte file header
// and the 40-byte info header; Read* answer false when fewer bytes are left.
bool ReadBitmapFileHeader(const BYTE* data, size_t size, BITMAPFILEHEADER& out);
void WriteBitmapFileHeader(const BITMAPFILEHEADER& header, BYTE out[14]);
bool ReadBitmapInfoHeader(const BYTE* data, size_t size, BITMAPINFOHEADER& out);
void WriteBitmapInfoHeader(const BITMAPINFOHEADER& header, BYTE out[40]);
