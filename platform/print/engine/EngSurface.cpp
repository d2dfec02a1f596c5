// Surfaces, bitmaps and palettes of the engine, and its error slot. Handles
// name objects kept in one table per kind; a handle that names nothing is
// refused.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/base/types/WinError.h"
#include "platform/print/engine/EngObjects.h"
#include "platform/print/engine/EngRender.h"
#include "platform/print/engine/EngServices.h"

namespace {

// Owns its objects and uses an object's address as its handle. The lock covers the map alone: a
// pointer from Find stays valid until that handle is removed, and access to the object itself is
// not serialised.
template <class T>
class CHandleTable {
 public:
  void* Add(std::unique_ptr<T> object) {
    // The address must be taken before the move below empties the pointer.
    void* handle = object.get();
    std::lock_guard guard(m_lock);
    m_objects.emplace(handle, std::move(object));
    return handle;
  }
  T* Find(const void* handle) {
    std::lock_guard guard(m_lock);
    auto found = m_objects.find(const_cast<void*>(handle));
    return found == m_objects.end() ? nullptr : found->second.get();
  }
  bool Remove(const void* handle) {
    // Declared before the guard so that it is destroyed after it: the object's destructor then
    // runs with the lock already released.
    std::unique_ptr<T> removed;
    std::lock_guard guard(m_lock);
    auto found = m_objects.find(const_cast<void*>(handle));
    if (found == m_objects.end()) return false;
    removed = std::move(found->second);
    m_objects.erase(found);
    return true;
  }

 private:
  std::mutex m_lock;
  std::unordered_map<void*, std::unique_ptr<T>> m_objects;
};

CHandleTable<EngSurface>& Surfaces() {
  static auto* table = new CHandleTable<EngSurface>;  // lives as long as any driver
  return *table;
}
CHandleTable<EngPalette>& Palettes() {
  static auto* table = new CHandleTable<EngPalette>;
  return *table;
}

// Gives a surface a new number when it is laid out, created or erased, so a changed iUniq tells
// that the content may differ.
ULONG NextUniq() {
  static std::atomic<ULONG> next{1};
  return next++;
}

LONG RowBytes(SIZEL size, ULONG format) {
  // Rounds a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which gives 4 words
  // or 16 bytes. The 64-bit arithmetic keeps wide rows from overflowing before the division.
  return static_cast<LONG>((static_cast<ULONGLONG>(FormatBits(format)) * size.cx + 31) / 32 * 4);
}

void Layout(EngSurface* surface, SIZEL size, ULONG format, LONG rowBytes, BYTE* bits, bool topDown) {
  surface->sizlBitmap = size;
  surface->iBitmapFormat = format;
  surface->iType = STYPE_BITMAP;
  surface->fjBitmap = topDown ? BMF_TOPDOWN : 0;
  surface->cjBits = static_cast<ULONG>(rowBytes) * static_cast<ULONG>(size.cy);
  surface->pvBits = bits;
  // pvScan0 is the top row in either orientation. For 3 bottom-up rows of 16 bytes it is bits + 32
  // with lDelta -16, so row 2 lands on bits. The test for height 0 avoids stepping back before the
  // buffer.
  surface->pvScan0 = topDown || size.cy == 0 ? bits : bits + static_cast<std::size_t>(size.cy - 1) * rowBytes;
  surface->lDelta = topDown ? rowBytes : -rowBytes;
  surface->iUniq = NextUniq();
}

}  // namespace

void EngSetLastError(ULONG error) { SetLastError(error); }
ULONG EngGetLastError() { return GetLastError(); }

// Run-length formats report the size of their expanded pixels. The result 0 means an unknown
// format, which the surface and bitmap creators refuse.
ULONG FormatBits(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: case BMF_4RLE: return 4;
    case BMF_8BPP: case BMF_8RLE: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

// An unchecked downcast: the pointer must come from an EngSurface, not from a bare SURFOBJ.
EngSurface* ToEngSurface(SURFOBJ* surface) { return static_cast<EngSurface*>(surface); }
EngSurface* SurfaceFromHandle(HSURF surface) { return Surfaces().Find(surface); }
EngPalette* PaletteFromHandle(HPALETTE palette) { return Palettes().Find(palette); }

// The bitmap is zero-filled, top-down and not entered in the handle table, so it has no handle and
// lives as long as its shared pointers.
std::shared_ptr<EngSurface> MakeEngBitmap(SIZEL size, ULONG format) {
  auto surface = std::make_shared<EngSurface>();
  const LONG rowBytes = RowBytes(size, format);
  surface->storage.assign(static_cast<std::size_t>(rowBytes) * std::max<LONG>(size.cy, 0), 0);
  Layout(surface.get(), size, format, rowBytes, surface->storage.data(), true);
  return surface;
}

HPALETTE EngCreatePalette(ULONG mode, ULONG colors, ULONG* table, FLONG red, FLONG green, FLONG blue) {
  auto palette = std::make_unique<EngPalette>();
  palette->mode = mode;
  if (mode == PAL_INDEXED) {
    // An empty indexed palette may come without a table. Otherwise the entries are copied, so the
    // caller keeps ownership of its table.
    if (colors > 0 && !table) {
      EngSetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    palette->colors.assign(table, table + colors);
  } else if (mode == PAL_BITFIELDS) {
    palette->masks[0] = red;
    palette->masks[1] = green;
    palette->masks[2] = blue;
  } else if (mode != PAL_RGB && mode != PAL_BGR && mode != PAL_CMYK) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HPALETTE>(Palettes().Add(std::move(palette)));
}

BOOL EngDeletePalette(HPALETTE palette) { return Palettes().Remove(palette) ? TRUE : FALSE; }

// No pixel pointers are set, and EngRenderTransfer takes a null pvScan0 as the sign to go through
// the driver. EngAssociateSurface must supply the device and hooks before that can work.
HSURF EngCreateDeviceSurface(DHSURF driverSurface, SIZEL size, ULONG format) {
  if (size.cx <= 0 || size.cy <= 0 || FormatBits(format) == 0) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto surface = std::make_unique<EngSurface>();
  surface->dhsurf = driverSurface;
  surface->sizlBitmap = size;
  surface->iBitmapFormat = format;
  surface->iType = STYPE_DEVICE;
  surface->iUniq = NextUniq();
  // Ownership moves into the table on the next line, so a plain pointer is kept to store the
  // handle in the surface.
  EngSurface* raw = surface.get();
  raw->hsurf = static_cast<HSURF>(Surfaces().Add(std::move(surface)));
  return raw->hsurf;
}

HBITMAP EngCreateBitmap(SIZEL size, LONG rowBytes, ULONG format, FLONG flags, void* bits) {
  if (size.cx <= 0 || size.cy <= 0 || FormatBits(format) == 0) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const LONG minimum = RowBytes(size, format);
  const LONG pitch = rowBytes == 0 ? minimum : std::abs(rowBytes);
  // A caller's pitch needs to hold the pixels but need not be a multiple of 4: for 5 pixels of 24
  // bits, 15 is accepted while the default is 16.
  if (pitch < (static_cast<LONG>(FormatBits(format)) * size.cx + 7) / 8) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto surface = std::make_unique<EngSurface>();
  BYTE* pixels = static_cast<BYTE*>(bits);
  // Without a buffer from the caller the surface owns zeroed storage. A supplied buffer is used in
  // place and must outlive the surface.
  if (!pixels) {
    surface->storage.assign(static_cast<std::size_t>(pitch) * size.cy, 0);
    pixels = surface->storage.data();
  }
  Layout(surface.get(), size, format, pitch, pixels, (flags & BMF_TOPDOWN) != 0);
  EngSurface* raw = surface.get();
  raw->hsurf = static_cast<HSURF>(Surfaces().Add(std::move(surface)));
  // The same handle under another type, so EngLockSurface and EngDeleteSurface find the bitmap by
  // it.
  return reinterpret_cast<HBITMAP>(raw->hsurf);
}

BOOL EngAssociateSurface(HSURF surface, HDEV device, FLONG hooks) {
  EngSurface* found = SurfaceFromHandle(surface);
  if (!found) {
    EngSetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  found->hdev = device;
  found->hooks = hooks;
  // An HDEV is the address of a CEngDevice in disguise; the surface does not own it.
  found->device = reinterpret_cast<CEngDevice*>(device);
  return TRUE;
}

BOOL EngDeleteSurface(HSURF surface) { return Surfaces().Remove(surface) ? TRUE : FALSE; }

// Locking is a plain lookup and takes no reference, so the pointer ends with EngDeleteSurface even
// if it was not unlocked.
SURFOBJ* EngLockSurface(HSURF surface) { return SurfaceFromHandle(surface); }

void EngUnlockSurface(SURFOBJ*) {}

// The colour is a raw value in the surface's own format and is not translated. The rectangle is
// cut to the surface, and an empty one draws nothing.
BOOL EngEraseSurface(SURFOBJ* surface, RECTL* rect, ULONG color) {
  if (!surface || !rect) return FALSE;
  if (!surface->pvScan0) return TRUE;  // a device surface keeps no pixels to erase
  for (LONG y = std::max<LONG>(rect->top, 0); y < std::min(rect->bottom, surface->sizlBitmap.cy); ++y) {
    for (LONG x = std::max<LONG>(rect->left, 0); x < std::min(rect->right, surface->sizlBitmap.cx); ++x) {
      WriteRawPixel(surface, x, y, color);
    }
  }
  ToEngSurface(surface)->iUniq = NextUniq();
  return TRUE;
}
