/*
 * Turns a resource's bytes into a screen bitmap: the header is checked and the colour table and
 * bits are measured against the resource's size before GDI reads them. The other two loaders both
 * go through LoadBitmapW.
 */
#include "platform/ui/resources/BitmapResources.h"


#include "platform/gdi/bitmaps/DibFormat.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/detail/ResourceData.h"
#include "platform/ui/detail/Text.h"

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
  const auto [bytes, size] = ui::detail::FindResourceBytes(module, name, RT_BITMAP);
  if (!bytes || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER header{};
  // Compression 0 (BI_RGB) and 3 (BI_BITFIELDS) have rows of fixed length, which the size computed
  // below relies on.
  if (!ReadBitmapInfoHeader(static_cast<const BYTE*>(bytes), size, header) || header.biSize < sizeof header ||
      header.biSize > size || header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1 ||
      (header.biCompression != 0 && header.biCompression != 3)) {
    return nullptr;
  }
  // The colour table follows the header; the bits follow the table.
  const size_t table = header.biSize + DibColorTableBytes(header);
  const size_t bits = static_cast<size_t>(DibRowBytes(header.biWidth, header.biBitCount)) *
                      static_cast<size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
  // The table is tested first, so size - table cannot wrap; with 100 bytes and a table of 40, up
  // to 60 bytes of bits pass.
  if (table > size || bits > size - table) return nullptr;
  const auto* info = static_cast<const BITMAPINFO*>(bytes);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, &header, CBM_INIT, static_cast<const BYTE*>(bytes) + table, info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
  WString storage;
  return LoadBitmapW(module, ui::detail::WideName(name, storage));
}

BOOL AfxLoadBitmap(CBitmap& bitmap, UINT id) {
  HBITMAP handle = LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
  return handle ? bitmap.Attach(handle) : FALSE;
}
