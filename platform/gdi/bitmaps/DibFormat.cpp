/*
 * Reads and writes bitmap headers at fixed little-endian byte offsets and works out how much
 * colour data follows a header. Going through the load and store helpers, rather than copying the
 * structs, keeps the stored form independent of the machine's byte order, padding and alignment.
 * Each reader's offsets must match those of its writer.
 */
#include "platform/gdi/bitmaps/DibFormat.h"

#include "platform/base/types/ByteOrder.h"
#include "platform/gdi/api/GdiConstants.h"

DWORD DibPaletteEntries(const BITMAPINFOHEADER& header) {
  if (header.biClrUsed != 0) return header.biClrUsed;
  switch (header.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// An 8-bit header with biClrUsed 0 gives 256 * 4 = 1024 bytes; a 16-bit BI_BITFIELDS one gives 0 +
// 12.
DWORD DibColorTableBytes(const BITMAPINFOHEADER& header) {
  DWORD bytes = DibPaletteEntries(header) * 4;
  // Only the 40-byte header has its three masks stored after it; longer headers carry them within
  // their own size.
  if (header.biCompression == BI_BITFIELDS && header.biSize == 40) bytes += 12;
  return bytes;
}

bool ReadBitmapFileHeader(const BYTE* data, size_t size, BITMAPFILEHEADER& out) {
  // Checked before any load, so a short buffer leaves out untouched.
  if (size < 14) return false;
  out.bfType = LoadLE16(data);
  out.bfSize = LoadLE32(data + 2);
  out.bfReserved1 = LoadLE16(data + 6);
  out.bfReserved2 = LoadLE16(data + 8);
  out.bfOffBits = LoadLE32(data + 10);
  return true;
}

void WriteBitmapFileHeader(const BITMAPFILEHEADER& header, BYTE out[14]) {
  StoreLE16(out, header.bfType);
  StoreLE32(out + 2, header.bfSize);
  StoreLE16(out + 6, header.bfReserved1);
  StoreLE16(out + 8, header.bfReserved2);
  StoreLE32(out + 10, header.bfOffBits);
}

bool ReadBitmapInfoHeader(const BYTE* data, size_t size, BITMAPINFOHEADER& out) {
  if (size < 40) return false;
  out.biSize = LoadLE32(data);
  out.biWidth = static_cast<LONG>(LoadLE32(data + 4));
  // The cast brings back the sign, since a negative height marks a top-down bitmap.
  out.biHeight = static_cast<LONG>(LoadLE32(data + 8));
  out.biPlanes = LoadLE16(data + 12);
  out.biBitCount = LoadLE16(data + 14);
  out.biCompression = LoadLE32(data + 16);
  out.biSizeImage = LoadLE32(data + 20);
  out.biXPelsPerMeter = static_cast<LONG>(LoadLE32(data + 24));
  out.biYPelsPerMeter = static_cast<LONG>(LoadLE32(data + 28));
  out.biClrUsed = LoadLE32(data + 32);
  out.biClrImportant = LoadLE32(data + 36);
  return true;
}

void WriteBitmapInfoHeader(const BITMAPINFOHEADER& h, BYTE out[40]) {
  StoreLE32(out, h.biSize);
  StoreLE32(out + 4, static_cast<DWORD>(h.biWidth));
  StoreLE32(out + 8, static_cast<DWORD>(h.biHeight));
  StoreLE16(out + 12, h.biPlanes);
  StoreLE16(out + 14, h.biBitCount);
  StoreLE32(out + 16, h.biCompression);
  StoreLE32(out + 20, h.biSizeImage);
  StoreLE32(out + 24, static_cast<DWORD>(h.biXPelsPerMeter));
  StoreLE32(out + 28, static_cast<DWORD>(h.biYPelsPerMeter));
  StoreLE32(out + 32, h.biClrUsed);
  StoreLE32(out + 36, h.biClrImportant);
}
