/*
 * Renders a set of pictures into one packed bitmap and finds a colour that can stand for the area
 * they leave uncovered. MakeCollageBitmap drives the work: it renders on a start colour, scans the
 * result for an unused colour and renders again on that one, with an extra mask step for 16-bit
 * displays. Separate helpers pick and shuffle the entries and shrink large pictures. Each
 * rendering is a global memory block; the ones used on the way are freed here and the returned one
 * belongs to the caller.
 */
#include "app/browser/collage/CollageBuilder.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/LockedDib.h"
#include "app/drawlib/geometry/Geometry.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/window/WinUser.h"

namespace {

constexpr int kFilterNearest = 0;
constexpr UINT kDisplayBits = 32;
// One bit per 24-bit colour makes a table of 16777216 / 8 = 2097152 bytes.
constexpr size_t kColourCount = size_t{1} << 24;

// The given context, or the screen's for the life of the object.
class ScreenDC {
 public:
  explicit ScreenDC(CDC* reference) : m_reference(reference) {
    if (!m_reference) {
      m_screen = GetDC(nullptr);
      m_dc.Attach(m_screen);
    }
  }
  ~ScreenDC() {
    if (m_screen) {
      // A context from GetDC must be released rather than deleted, so the wrapper lets go of the
      // handle before its own destructor runs.
      m_dc.Detach();
      ReleaseDC(nullptr, m_screen);
    }
  }
  // A copy would release the same screen context twice.
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  CDC* Get() { return m_reference ? m_reference : &m_dc; }

 private:
  CDC* m_reference;
  HDC m_screen = nullptr;
  CDC m_dc;
};

// Displays of 16 or 32 bits both read back as 24, so MarkRow and the mask painting need no code
// for those depths.
WORD DepthFor(BOOL eightBits, int displayBits) {
  if (eightBits) return 8;
  return displayBits >= 9 ? 24 : displayBits >= 5 ? 8 : displayBits >= 2 ? 4 : 1;
}

// Sets the bits of the colours a row of pixels uses.
void MarkRow(const LockedDib& dib, LONG row, std::vector<BYTE>& seen) {
  const BYTE* p = dib.Row(row);
  const BYTE* table = dib.Table();
  const DWORD tableLength = dib.TableLength();
  auto mark = [&](BYTE r, BYTE g, BYTE b) {
    // The colour is the bit number: red 1, green 2, blue 3 gives 0x010203 = 66051, which is bit 3
    // of byte 8256.
    const size_t index = (size_t{r} << 16) | (size_t{g} << 8) | b;
    seen[index >> 3] |= static_cast<BYTE>(1u << (index & 7));
  };
  auto markEntry = [&](unsigned entry) {
    // Table entries are four bytes, stored blue, green, red and a spare. An index past the table
    // marks nothing rather than reading beyond it.
    if (entry < tableLength) mark(table[4 * entry + 2], table[4 * entry + 1], table[4 * entry]);
  };
  for (LONG x = 0; x < dib.Width(); ++x) {
    switch (dib.BitCount()) {
      case 24:
        mark(p[3 * x + 2], p[3 * x + 1], p[3 * x]);
        break;
      case 8:
        markEntry(p[x]);
        break;
      case 4:
        // The even pixel of each pair sits in the high half of the byte.
        markEntry((x & 1) ? (p[x / 2] & 0x0F) : (p[x / 2] >> 4));
        break;
      case 1:
        // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
        markEntry((p[x / 8] >> (7 - (x & 7))) & 1);
        break;
      default:
        break;
    }
  }
}

}  // namespace

std::vector<int> ChooseCollageEntries(int entryCount, const std::vector<int>& selection, int layoutPictures,
                                      const std::function<int()>& random) {
  // A selection larger than the layout needs is kept whole; nothing here trims it.
  std::vector<int> chosen = selection;
  std::vector<int> unchosen;
  for (int i = 0; i < entryCount; ++i) {
    if (std::find(chosen.begin(), chosen.end(), i) == chosen.end()) unchosen.push_back(i);
  }
  // The test on entryCount keeps an empty folder from looping on with nothing to add. With at
  // least one entry, an empty unchosen list means chosen is not empty, so both remainders below
  // have a nonzero divisor.
  while (static_cast<int>(chosen.size()) < layoutPictures && entryCount > 0) {
    // Taken as unsigned, a negative random value cannot produce a negative index.
    const unsigned r = static_cast<unsigned>(random());
    if (!unchosen.empty()) {
      const size_t pick = r % unchosen.size();
      chosen.push_back(unchosen[pick]);
      // Removing the pick keeps added entries distinct until the folder is used up.
      unchosen.erase(unchosen.begin() + static_cast<std::ptrdiff_t>(pick));
    } else {
      chosen.push_back(chosen[r % chosen.size()]);
    }
  }
  std::vector<int> order;
  order.reserve(chosen.size());
  // Drawing without putting back moves each entry, repeats included, into the order exactly once.
  while (!chosen.empty()) {
    const size_t pick = static_cast<unsigned>(random()) % chosen.size();
    order.push_back(chosen[pick]);
    chosen.erase(chosen.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return order;
}

void ReduceCollagePicture(CDIB& picture) {
  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  // Smaller pictures stay as they are; nothing is enlarged.
  if (width <= kCollagePictureSide && height <= kCollagePictureSide) return;
  const double sx = static_cast<double>(width) / kCollagePictureSide;
  const double sy = static_cast<double>(height) / kCollagePictureSide;
  // The side that exceeds the limit more sets the scale for both: 1200 by 900 gives 2 and 1.5, so
  // the result is 600 by 450.
  if (sx >= sy) {
    picture.Resize(kCollagePictureSide, RoundHalfAway(height / sx), kFilterNearest);
  } else {
    picture.Resize(RoundHalfAway(width / sy), kCollagePictureSide, kFilterNearest);
  }
}

HGLOBAL RenderCollageBitmap(CDC* reference, const CollagePictures& pictures, int layout, int width, int height,
                            COLORREF background, BOOL eightBits, const BYTE* mask, int displayBits) {
  // Without a window to match, the screen is the reference; where there
  // is no screen either, a bitmap of the display's depth.
  ScreenDC screen(reference);
  CDC memory;
  if (!memory.CreateCompatibleDC(screen.Get())) return nullptr;
  CBitmap bitmap;
  // The bitmap is matched to the reference and not to the memory context, which starts out with a
  // monochrome bitmap and would yield a monochrome canvas.
  const BOOL made = screen.Get()->m_hDC ? bitmap.CreateCompatibleBitmap(screen.Get(), width, height)
                                         : bitmap.CreateBitmap(width, height, 1, kDisplayBits, nullptr);
  if (!made) return nullptr;
  CBitmap* previous = memory.SelectObject(&bitmap);
  memory.SetMapMode(MM_TEXT);
  CBrush brush;
  brush.CreateSolidBrush(background);
  const RECT all{0, 0, width, height};
  memory.FillRect(&all, &brush);
  DrawCollage(&memory, width, height, layout, pictures, nullptr);
  // GetDIBits requires that the bitmap is not selected into a context, so it is taken out before
  // the read.
  memory.SelectObject(previous);

  const WORD depth = DepthFor(eightBits, displayBits);
  HGLOBAL block = NewPackedDib(width, height, depth);
  if (!block) return nullptr;
  bool ok = false;
  {
    // The inner scope destroys this object before the block is freed or handed out.
    LockedDib dib(block);
    if (dib.Ok()) {
      // GetDIBits returns the number of rows copied, so anything short of the full height counts
      // as failure.
      ok = GetDIBits(memory.m_hDC, static_cast<HBITMAP>(bitmap.GetSafeHandle()), 0, static_cast<UINT>(height),
                     dib.Bits(), reinterpret_cast<BITMAPINFO*>(dib.Base()), DIB_RGB_COLORS) == height;
      if (ok && depth == 24 && mask) {
        // Mask rows are padded to whole bytes only: 1200 pixels take 150 bytes.
        const size_t maskRow = (static_cast<size_t>(width) + 7) / 8;
        for (LONG y = 0; y < height; ++y) {
          BYTE* row = dib.Row(y);
          const BYTE* bits = mask + maskRow * static_cast<size_t>(y);
          for (LONG x = 0; x < width; ++x) {
            if (!(bits[x / 8] & (0x80 >> (x & 7)))) continue;
            row[3 * x] = GetBValue(background);
            row[3 * x + 1] = GetGValue(background);
            row[3 * x + 2] = GetRValue(background);
          }
        }
      }
    }
  }
  if (!ok) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

int FindFreeColor(HGLOBAL dib, COLORREF* color) {
  LockedDib locked(dib);
  if (!locked.Ok()) return 0;
  std::vector<BYTE> seen(kColourCount / 8, 0);
  for (LONG y = 0; y < locked.Height(); ++y) MarkRow(locked, y, seen);
  *color = kCollageStartKey;
  // The search starts at white and stops at the first gap, so a bitmap without pure white answers
  // at once with 0xFFFFFF.
  for (int r = 255; r >= 0; --r) {
    for (int g = 255; g >= 0; --g) {
      for (int b = 255; b >= 0; --b) {
        const size_t index = (size_t(r) << 16) | (size_t(g) << 8) | size_t(b);
        if (!(seen[index >> 3] & (1u << (index & 7)))) {
          *color = RGB(r, g, b);
          return 1;
        }
      }
    }
  }
  // With every colour used, the start key set above remains the answer.
  return 1;
}

int MakeDifferenceMask(HGLOBAL a, HGLOBAL b, BYTE* mask) {
  LockedDib first(a);
  LockedDib second(b);
  if (!first.Ok() || !second.Ok() || first.BitCount() != 8 || second.BitCount() != 8) return 0;
  if (first.Width() != second.Width() || first.Height() != second.Height()) return 0;
  const size_t maskRow = (static_cast<size_t>(first.Width()) + 7) / 8;
  for (LONG y = 0; y < first.Height(); ++y) {
    const BYTE* pa = first.Row(y);
    const BYTE* pb = second.Row(y);
    BYTE* bits = mask + maskRow * static_cast<size_t>(y);
    for (LONG x = 0; x < first.Width(); ++x) {
      // Colours are compared through each bitmap's own table, since equal indices need not mean
      // equal colours. An index outside its table counts as a difference.
      const BYTE* ea = pa[x] < first.TableLength() ? first.Table() + 4 * pa[x] : nullptr;
      const BYTE* eb = pb[x] < second.TableLength() ? second.Table() + 4 * pb[x] : nullptr;
      const bool differ = !ea || !eb || ea[0] != eb[0] || ea[1] != eb[1] || ea[2] != eb[2];
      // Bits are only ever set, so the caller must pass a zeroed mask of (width + 7) / 8 bytes for
      // each row.
      if (differ) bits[x / 8] |= static_cast<BYTE>(0x80 >> (x & 7));
    }
  }
  return 1;
}

int GetDisplayBitsPerPixel() {
  if (HDC screen = GetDC(nullptr)) {
    const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return bits;
  }
  // Without a window system a memory context made for the screen tells.
  HDC memory = CreateCompatibleDC(nullptr);
  const int bits = memory ? GetDeviceCaps(memory, BITSPIXEL) * GetDeviceCaps(memory, PLANES) : kDisplayBits;
  if (memory) DeleteDC(memory);
  return bits;
}

HGLOBAL MakeCollageBitmap(CDC* reference, const CollagePictures& pictures, int layout, int displayBits, COLORREF* key) {
  *key = kCollageStartKey;
  HGLOBAL first = RenderCollageBitmap(reference, pictures, layout, kCollageSide, kCollageSide, *key, FALSE, nullptr,
                                      displayBits);
  if (!first) return nullptr;
  COLORREF free = 0;
  // If the scan fails or offers no other colour, the first rendering is returned with the start
  // key.
  if (!FindFreeColor(first, &free) || free == *key) return first;
  // Freed before rendering again, so two full canvases (4320000 bytes of pixels each at 24 bits)
  // are not held together.
  GlobalFree(first);
  *key = free;
  if (displayBits != 16) {
    return RenderCollageBitmap(reference, pictures, layout, kCollageSide, kCollageSide, *key, FALSE, nullptr,
                               displayBits);
  }
  // A display of 16 bits cannot hold the key colour: the uncovered area is
  // where renderings on white and on black differ, and is painted with the
  // key colour afterwards.
  HGLOBAL onWhite = RenderCollageBitmap(reference, pictures, layout, kCollageSide, kCollageSide, 0xFFFFFF, TRUE,
                                        nullptr, displayBits);
  HGLOBAL onBlack = RenderCollageBitmap(reference, pictures, layout, kCollageSide, kCollageSide, 0x000000, TRUE,
                                        nullptr, displayBits);
  // The trailing parentheses zero the 180000 bytes, which MakeDifferenceMask relies on. A failed
  // allocation gives null and ends in the null return below.
  std::unique_ptr<BYTE[]> mask(new (std::nothrow) BYTE[size_t{kCollageSide} * kCollageSide / 8]());
  const bool masked = mask && onWhite && onBlack && MakeDifferenceMask(onWhite, onBlack, mask.get());
  if (onWhite) GlobalFree(onWhite);
  if (onBlack) GlobalFree(onBlack);
  if (!masked) return nullptr;
  // A display depth of 16 yields a 24-bit block, the only depth at which the mask is applied.
  return RenderCollageBitmap(reference, pictures, layout, kCollageSide, kCollageSide, *key, FALSE, mask.get(),
                             displayBits);
}
