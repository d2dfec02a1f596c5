// LoadBitmapW: a module's bitmap resource as a bitmap object.

#include <cstdint>

#include "platform/gdi/DibFormat.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/ResourceAccess.h"
#include "platform/ui/WinUser.h"

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_BITMAP);
  if (!found) return nullptr;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  const DWORD size = SizeofResource(instance, found);
  BITMAPINFOHEADER header{};
  if (!bytes || !ReadBitmapInfoHeader(bytes, size, header) || header.biSize < sizeof header || header.biSize > size ||
      header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1) {
    return nullptr;
  }
  // A negative height marks rows stored top-down. It is widened before it is negated, because the
  // lowest 32-bit value has no positive counterpart in 32 bits.
  const std::uint64_t rows = header.biHeight < 0 ? -static_cast<std::int64_t>(header.biHeight) : header.biHeight;
  // A bitmap resource has no file header, so the pixels come straight after the info header and
  // colour table.
  const std::uint64_t pixels = std::uint64_t{header.biSize} + DibColorTableBytes(header);
  // Only plain RGB (0) and bit fields (3) pass, as their size follows from width, depth and rows.
  if ((header.biCompression != 0 && header.biCompression != 3) || pixels + rows * DibRowBytes(header.biWidth, header.biBitCount) > size) return nullptr;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes);
  return CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, bytes + pixels, info, DIB_RGB_COLORS);
}
