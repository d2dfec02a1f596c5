// Bitmap resources: a packed device-independent bitmap (header, colour
// table, bits) under RT_BITMAP, made into a device bitmap of the screen.

#include "platform/gdi/DibFormat.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/ResourceAccess.h"
#include "platform/ui/WinUser.h"

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, MAKEINTRESOURCEW(2));
  if (!found) return nullptr;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  const DWORD size = SizeofResource(instance, found);
  BITMAPINFOHEADER header{};
  if (!bytes || !ReadBitmapInfoHeader(bytes, size, header) || header.biSize < sizeof header) return nullptr;
  const unsigned long long offset = std::size_t{header.biSize} + DibColorTableBytes(header);
  const unsigned long long image =
      static_cast<unsigned long long>(DibRowBytes(header.biWidth, header.biBitCount)) *
      static_cast<unsigned long long>(header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight);
  if (header.biWidth <= 0 || header.biHeight == 0 || offset + image > size) return nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, reinterpret_cast<const BITMAPINFOHEADER*>(bytes), CBM_INIT, bytes + offset,
                                  reinterpret_cast<const BITMAPINFO*>(bytes), 0);
  ReleaseDC(nullptr, screen);
  return bitmap;
}
