/*
 * Moves BMP file and info headers between structs and their little-endian bytes, and works out the
 * size of the colour data that follows the info header. Header fields pass through the byte
 * helpers, so struct padding and the host's byte order do not matter. The readers check the size
 * first and leave the output untouched on failure; the writers need a buffer of full length.
 */
#include "platform/gdi/DibFormat.h"

#include "platform/gdi/GdiConstants.h"

namespace {

WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD Le32(const BYTE* p) {
  // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would shift into
  // the sign bit.
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}
void Put16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
void Put32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

DWORD DibPaletteEntries(const BITMAPINFOHEADER& header) {
  if (header.biClrUsed != 0) return header.biClrUsed;
  switch (header.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

DWORD DibColorTableBytes(const BITMAPINFOHEADER& header) {
  DWORD bytes = DibPaletteEntries(header) * 4;
  // A 40-byte header has no room for the three DWORD colour masks, so they follow it and take 12
  // bytes. An 8-bit image without biClrUsed gets 256 * 4 = 1024 bytes.
  if (header.biCompression == BI_BITFIELDS && header.biSize == 40) bytes += 12;
  return bytes;
}

bool ReadBitmapFileHeader(const BYTE* data, size_t size, BITMAPFILEHEADER& out) {
  if (size < 14) return false;
  out.bfType = Le16(data);
  out.bfSize = Le32(data + 2);
  out.bfReserved1 = Le16(data + 6);
  out.bfReserved2 = Le16(data + 8);
  out.bfOffBits = Le32(data + 10);
  return true;
}

void WriteBitmapFileHeader(const BITMAPFILEHEADER& header, BYTE out[14]) {
  Put16(out, header.bfType);
  Put32(out + 2, header.bfSize);
  Put16(out + 6, header.bfReserved1);
  Put16(out + 8, header.bfReserved2);
  Put32(out + 10, header.bfOffBits);
}

bool ReadBitmapInfoHeader(const BYTE* data, size_t size, BITMAPINFOHEADER& out) {
  if (size < 40) return false;
  out.biSize = Le32(data);
  out.biWidth = static_cast<LONG>(Le32(data + 4));
  // Height is signed: a negative value marks rows stored top-down, so bytes FF FF FF FF must read
  // as -1.
  out.biHeight = static_cast<LONG>(Le32(data + 8));
  out.biPlanes = Le16(data + 12);
  out.biBitCount = Le16(data + 14);
  out.biCompression = Le32(data + 16);
  out.biSizeImage = Le32(data + 20);
  out.biXPelsPerMeter = static_cast<LONG>(Le32(data + 24));
  out.biYPelsPerMeter = static_cast<LONG>(Le32(data + 28));
  out.biClrUsed = Le32(data + 32);
  out.biClrImportant = Le32(data + 36);
  return true;
}

void WriteBitmapInfoHeader(const BITMAPINFOHEADER& h, BYTE out[40]) {
  Put32(out, h.biSize);
  // The cast keeps the bit pattern, so a negative value reads back unchanged.
  Put32(out + 4, static_cast<DWORD>(h.biWidth));
  Put32(out + 8, static_cast<DWORD>(h.biHeight));
  Put16(out + 12, h.biPlanes);
  Put16(out + 14, h.biBitCount);
  Put32(out + 16, h.biCompression);
  Put32(out + 20, h.biSizeImage);
  Put32(out + 24, static_cast<DWORD>(h.biXPelsPerMeter));
  Put32(out + 28, static_cast<DWORD>(h.biYPelsPerMeter));
  Put32(out + 32, h.biClrUsed);
  Put32(out + 36, h.biClrImportant);
}
