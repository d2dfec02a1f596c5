/*
 * Turns the icon resources of a module into premultiplied ARGB pixels and draws them on device
 * contexts. A load first looks in a process-wide cache; on a miss it picks an entry of the icon
 * group, decodes that image through cairo when it is a PNG or by hand when it is a DIB, and stores
 * the result. The handle given out is the address of the cached object, so drawing and pixel
 * reading just cast it back. Reading a bitmap's pixels stands apart and goes through GDI alone.
 */
#include "platform/ui/resources/IconResources.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/types/ByteOrder.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/ui/detail/ResourceData.h"
#include "platform/ui/detail/Text.h"

namespace {

// What an HICON points at.
struct IconObject {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // premultiplied ARGB, top row first
};

// No table stands behind the cast, so a handle that LoadIconOfSize did not make would be read as
// an IconObject all the same. Null stays null.
IconObject* Object(HICON icon) { return reinterpret_cast<IconObject*>(icon); }

struct PngReader {
  const unsigned char* data;
  size_t size;
  size_t at = 0;
};

// Gives cairo exactly length bytes or an error, never a part. The position never passes size, so
// the subtraction cannot wrap: with size 10 and at 8, a request for 4 fails and copies nothing.
cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  if (length > r->size - r->at) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

std::unique_ptr<IconObject> FromPng(const unsigned char* data, size_t size) {
  PngReader reader{data, size};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  // On failure cairo returns an error surface rather than null, so the status is what tells, and
  // the surface is destroyed on this path too.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  auto icon = std::make_unique<IconObject>();
  icon->width = cairo_image_surface_get_width(s);
  icon->height = cairo_image_surface_get_height(s);
  // The stride is in bytes and need not equal width * 4, so rows are copied one at a time to leave
  // any padding out.
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* bytes = cairo_image_surface_get_data(s);
  for (int y = 0; y < icon->height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + y * stride);
    icon->pixels.insert(icon->pixels.end(), row, row + icon->width);
  }
  cairo_surface_destroy(s);
  return icon;
}

// A 32-bit icon image: its header (height counting the mask too), the
// colour rows bottom-up with alpha; the mask is not needed.
std::unique_ptr<IconObject> FromDib(const unsigned char* data, size_t size) {
  // The fixed offsets read below all lie within the 40 bytes of a BITMAPINFOHEADER.
  if (size < 40) return nullptr;
  const std::uint32_t headerSize = LoadLE32(data);
  const std::int32_t width = static_cast<std::int32_t>(LoadLE32(data + 4));
  // An icon of 32 rows stores 64 here; half of it is the colour rows.
  const std::int32_t height = static_cast<std::int32_t>(LoadLE32(data + 8)) / 2;
  const std::uint16_t bits = LoadLE16(data + 14);
  // The header size has to be checked before it is subtracted from size below, where a larger one
  // would wrap. The limit of 256 keeps the colour data to at most 256 * 4 * 256 = 262144 bytes.
  if (bits != 32 || width <= 0 || height <= 0 || width > 256 || height > 256 || headerSize > size) return nullptr;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  if (rowBytes * static_cast<size_t>(height) > size - headerSize) return nullptr;
  auto icon = std::make_unique<IconObject>();
  icon->width = width;
  icon->height = height;
  icon->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Output row 0 is the last one stored: with height 32 it comes from row 31.
    const unsigned char* row = data + headerSize + rowBytes * static_cast<size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      // The bytes lie as blue, green, red, alpha. Red 200 with alpha 128 is stored as 200 * 128 /
      // 255 = 100.
      const std::uint32_t b = row[4 * x], g = row[4 * x + 1], r = row[4 * x + 2], a = row[4 * x + 3];
      // Premultiplied, as cairo keeps pixels.
      icon->pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
    }
  }
  return icon;
}

// Loaded icons stay with the process, keyed by module, name and size.
std::mutex cacheMutex;
// The map owns the objects and the handles point at them. The size in the key is the one asked
// for, not the one found, so requests for 30 and 32 can keep two copies of one image.
std::map<std::tuple<HINSTANCE, ULONG_PTR, int>, std::unique_ptr<IconObject>> cache;

}  // namespace

HICON LoadIconOfSize(HINSTANCE module, LPCWSTR name, int wanted) {
  // Only numeric ids are served. The key holds the pointer's value, which identifies a resource
  // only when it is an id and not the address of a string.
  if (!IS_INTRESOURCE(name)) return nullptr;
  const auto key = std::make_tuple(module, reinterpret_cast<ULONG_PTR>(name), wanted);
  {
    std::lock_guard lock(cacheMutex);
    if (auto it = cache.find(key); it != cache.end()) return reinterpret_cast<HICON>(it->second.get());
  }
  const auto [group, groupSize] = ui::detail::FindResourceBytes(module, name, RT_GROUP_ICON);
  // A group is a 6-byte header, with the count at offset 4, followed by entries of 14 bytes. This
  // test makes the count readable; the next one proves the entries are all there, 48 bytes for a
  // count of 3.
  if (!group || groupSize < 6) return nullptr;
  const auto* g = static_cast<const unsigned char*>(group);
  const std::uint16_t count = LoadLE16(g + 4);
  if (groupSize < 6 + static_cast<size_t>(count) * 14) return nullptr;
  // The entry nearest the size asked (0 in the width byte means 256).
  int best = -1;
  int bestDistance = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const int size = g[6 + i * 14] == 0 ? 256 : g[6 + i * 14];
    const int distance = std::abs(size - wanted);
    // The strict comparison keeps the earlier of two equally near entries: asked for 40 with 32
    // and 48 on offer, both 8 away, the first listed wins.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  if (best < 0) return nullptr;
  const std::uint16_t imageId = LoadLE16(g + 6 + best * 14 + 12);
  const auto [image, imageSize] = ui::detail::FindResourceBytes(module, MAKEINTRESOURCEW(imageId), RT_ICON);
  if (!image) return nullptr;
  const auto* bytes = static_cast<const unsigned char*>(image);
  // A DIB starts with its header size, commonly 40, so two signature bytes tell a PNG from it.
  // Data under 8 bytes goes to FromDib, which refuses it by its own length test.
  std::unique_ptr<IconObject> icon = imageSize >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' ? FromPng(bytes, imageSize)
                                                                                            : FromDib(bytes, imageSize);
  if (!icon) return nullptr;
  std::lock_guard lock(cacheMutex);
  auto& slot = cache[key];
  slot = std::move(icon);
  return reinterpret_cast<HICON>(slot.get());
}

HICON LoadIconW(HINSTANCE module, LPCWSTR name) { return LoadIconOfSize(module, name, 32); }

// The storage is declared here so that it lives until LoadIconW returns, should the wide name
// point into it.
HICON LoadIconA(HINSTANCE module, LPCSTR name) {
  WString storage;
  return LoadIconW(module, ui::detail::WideName(name, storage));
}

// Frees nothing, because the cache owns the object and hands the same pointer to later callers.
// The result only says whether the handle was non-null.
BOOL DestroyIcon(HICON icon) { return icon ? TRUE : FALSE; }

// The pointer leads into the cached object, so the caller must not free it. Either size pointer
// may be null, and neither is written for a null icon.
const std::uint32_t* IconPixels(HICON icon, int* width, int* height) {
  IconObject* object = Object(icon);
  if (!object) return nullptr;
  if (width) *width = object->width;
  if (height) *height = object->height;
  return object->pixels.data();
}

// A cx or cy of zero or less falls back to the icon's own size; step, brush and flags are ignored.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT) {
  IconObject* object = Object(icon);
  if (!hdc || !object) return FALSE;
  const int width = cx > 0 ? cx : object->width;
  const int height = cy > 0 ? cy : object->height;
  // The icon over what is there: the context's pixels under it are read,
  // blended with the icon and put back.
  HDC memory = CreateCompatibleDC(hdc);
  HBITMAP under = CreateCompatibleBitmap(hdc, width, height);
  HGDIOBJ old = SelectObject(memory, under);
  BitBlt(memory, 0, 0, width, height, hdc, x, y, SRCCOPY);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The negative height asks for top-down rows, so that buffer and icon rows run the same way.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  GetDIBits(memory, under, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      // Picks the nearest source pixel by integer division: an icon 32 wide drawn 48 wide reads
      // column 47 * 32 / 48 = 31 at its right edge, so the index stays below the icon's width.
      const std::uint32_t s = object->pixels[static_cast<size_t>(py * object->height / height) * static_cast<size_t>(object->width) +
                                             static_cast<size_t>(px * object->width / width)];
      std::uint32_t& d = pixels[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)];
      const std::uint32_t a = s >> 24;
      // The icon's colours already carry their alpha, so only the background is scaled: 100 at
      // alpha 128 over 200 gives 100 + 200 * 127 / 255 = 199.
      auto mix = [&](int shift) { return (((s >> shift) & 0xFF) + ((d >> shift) & 0xFF) * (255 - a) / 255) & 0xFF; };
      d = (mix(16) << 16) | (mix(8) << 8) | mix(0);
    }
  }
  SetDIBitsToDevice(hdc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0, static_cast<UINT>(height),
                    pixels.data(), &info, DIB_RGB_COLORS);
  // The old bitmap goes back first, as GDI does not delete a bitmap that is still selected into a
  // context.
  SelectObject(memory, old);
  DeleteObject(under);
  DeleteDC(memory);
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, 0); }

// The three output pointers must not be null. A null bitmap leaves them untouched, but when
// reading the lines fails the sizes are already set and the pixels zeroed, so use them only on
// true.
bool BitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<std::uint32_t>* pixels) {
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return false;
  *width = info.bmWidth;
  *height = std::abs(info.bmHeight);
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = *width;
  header.bmiHeader.biHeight = -*height;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  pixels->assign(static_cast<size_t>(*width) * static_cast<size_t>(*height), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(*height), pixels->data(), &header, DIB_RGB_COLORS);
  DeleteDC(dc);
  return lines > 0;
}
