// Drawing a packed bitmap into a device context: plainly, turned and
// mirrored, clipped to the turned frame or a cut-out shape, with transparent
// colours, through exclusive-or steps on printers, and with the print gamma.

#include <cmath>
#include <cstring>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/DibCutOut.h"
#include "app/drawlib/bitmaps/DibPixel.h"
#include "app/drawlib/dc/DevicePixels.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/drawlib/bitmaps/ImageAttr.h"
#include "app/drawlib/bitmaps/LockedDib.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/MulDiv.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

// The whole bitmap stretched into the rectangle (x, y, w, h).
int Stretch(CDC* dc, const LockedDib& dib, int x, int y, int w, int h, DWORD rop) {
  // This mode drops surplus rows and columns instead of combining them, so shrinking a mask
  // creates no in-between values.
  dc->SetStretchBltMode(COLORONCOLOR);
  return ::StretchDIBits(dc->m_hDC, x, y, w, h, 0, 0, dib.Width(), dib.Height(), dib.Bits(),
                         reinterpret_cast<const BITMAPINFO*>(dib.Base()), DIB_RGB_COLORS, rop);
}

bool Matches(COLORREF colour, const IMAGE_ATTR& attr) {
  // 0xFFFFFFFF marks an empty slot. The top byte of a stored colour is ignored, while the colour
  // passed in must have it clear, as RGB makes it.
  for (COLORREF t : attr.transparent)
    if (t != 0xFFFFFFFF && (t & 0xFFFFFF) == colour) return true;
  return false;
}

COLORREF ColourOf(const LockedDib& dib, DWORD raw) {
  // A raw 24-bit pixel has red on top: 0xFF8000 becomes red 255, green 128, blue 0. Other depths
  // are treated as table indexes, and one beyond the table counts as black.
  if (dib.BitCount() == 24) return RGB(raw >> 16, raw >> 8, raw);
  if (raw >= dib.TableLength()) return 0;
  const BYTE* e = dib.Table() + 4 * raw;
  return RGB(e[2], e[1], e[0]);
}

// A 1-bit bitmap of the same size, white (1) where the colour is one of the
// transparent colours.
HGLOBAL MakeTransparencyMask(const LockedDib& dib, const IMAGE_ATTR& attr) {
  // Counts on the new bitmap's pixels being 0, since only matches are written. The caller frees
  // the block.
  HGLOBAL block = NewPackedDib(dib.Width(), dib.Height(), 1);
  if (!block) return nullptr;
  LockedDib mask(block);
  BYTE* table = mask.Table();
  // Bytes 4 to 6 are the colour of entry 1, which makes it white; entry 0 stays black.
  table[4] = table[5] = table[6] = 255;
  for (LONG r = 0; r < dib.Height(); ++r)
    for (LONG x = 0; x < dib.Width(); ++x)
      if (Matches(ColourOf(dib, GetRawPixel(dib.Row(r), x, dib.BitCount())), attr)) SetRawPixel(mask.Row(r), x, 1, 1);
  return block;
}

// A copy with every transparent colour black.
HGLOBAL MakeTransparentColorsBlack(const LockedDib& dib, const IMAGE_ATTR& attr) {
  // Black is what the mask methods need, because combining a pixel with 0 by OR or exclusive-or
  // leaves the target unchanged. The work is done on a copy that the caller frees.
  HGLOBAL block = GlobalAlloc(GHND, dib.Layout().totalBytes);
  if (!block) return nullptr;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  std::memcpy(p, dib.Base(), dib.Layout().totalBytes);
  GlobalUnlock(block);
  LockedDib copy(block);
  if (copy.BitCount() == 24) {
    for (LONG r = 0; r < copy.Height(); ++r) {
      BYTE* px = copy.Row(r);
      for (LONG x = 0; x < copy.Width(); ++x, px += 3)
        if (Matches(RGB(px[2], px[1], px[0]), attr)) px[0] = px[1] = px[2] = 0;
    }
  } else {
    // With a colour table it is enough to blacken the entries; the pixels keep their indexes.
    for (DWORD i = 0; i < copy.TableLength(); ++i) {
      BYTE* e = copy.Table() + 4 * i;
      if (Matches(RGB(e[2], e[1], e[0]), attr)) e[0] = e[1] = e[2] = 0;
    }
  }
  return block;
}

// Printers whose both viewport extents are negative draw mirrored output.
void MirrorForPrinter(CDC* dc, int& x, int& y, int& w, int& h) {
  const SIZE ext = dc->GetViewportExt();
  if (!dc->IsPrinting() || ext.cx >= 0 || ext.cy >= 0) return;
  // The same area is named from its opposite corner: x = 10 with w = 100 becomes x = 110 with w =
  // -100, which makes the stretch run backwards.
  x += w;
  y += h;
  w = -w;
  h = -h;
}

// The AND with the mask keeps the target where the mask is white and clears it to black elsewhere;
// the OR then fills the cleared part with the picture. The answer is FALSE when one of the two
// helper bitmaps could not be made.
BOOL DrawDibTransparent(CDC* dc, const LockedDib& dib, const IMAGE_ATTR& attr, int x, int y, int w, int h) {
  HGLOBAL mask = MakeTransparencyMask(dib, attr);
  HGLOBAL black = mask ? MakeTransparentColorsBlack(dib, attr) : nullptr;
  BOOL ok = FALSE;
  if (black) {
    MirrorForPrinter(dc, x, y, w, h);
    LockedDib m(mask), b(black);
    Stretch(dc, m, x, y, w, h, SRCAND);
    Stretch(dc, b, x, y, w, h, SRCPAINT);
    ok = TRUE;
  }
  // The locks on both blocks end with the braces above, before the blocks are freed.
  if (mask) GlobalFree(mask);
  if (black) GlobalFree(black);
  return ok;
}

// Gets the same picture without OR. Where the picture is opaque, (D ^ S) & 0 ^ S leaves S; where
// it is transparent, S is 0 and the mask is all ones, so D survives.
BOOL DrawDibTransparentXor(CDC* dc, const LockedDib& dib, const IMAGE_ATTR& attr, int x, int y, int w, int h) {
  HGLOBAL mask = MakeTransparencyMask(dib, attr);
  HGLOBAL black = mask ? MakeTransparentColorsBlack(dib, attr) : nullptr;
  BOOL ok = FALSE;
  if (black) {
    CRgn band;
    const BOOL banded = ClipBandRegion(dc, &band);
    LockedDib m(mask), b(black);
    dc->SaveDC();
    // Both exclusive-or steps use the same clip, the band or none, because they have to cover the
    // same pixels to cancel out. The AND between them runs under the clip the context had before.
    dc->SelectClipRgn(banded ? &band : nullptr);
    Stretch(dc, b, x, y, w, h, SRCINVERT);
    dc->RestoreDC(-1);
    Stretch(dc, m, x, y, w, h, SRCAND);
    dc->SaveDC();
    dc->SelectClipRgn(banded ? &band : nullptr);
    Stretch(dc, b, x, y, w, h, SRCINVERT);
    dc->RestoreDC(-1);
    ok = TRUE;
  }
  if (mask) GlobalFree(mask);
  if (black) GlobalFree(black);
  return ok;
}

// The picture is combined with the target, the area is painted black, and the picture is combined
// again, which leaves the picture on black. If neither black fill works, the two exclusive-or
// steps cancel and the target is back as it was.
void DrawDibByXor(CDC* dc, const LockedDib& dib, int x, int y, int w, int h) {
  dc->SaveDC();
  Stretch(dc, dib, x, y, w, h, SRCINVERT);
  HGLOBAL pattern = NewPackedDib(8, 8, 1);
  int done = 0;
  if (pattern) {
    LockedDib p(pattern);
    // Entry 1 is made white but the fill uses entry 0: the pixels are left at 0, so the pattern
    // prints black.
    p.Table()[4] = p.Table()[5] = p.Table()[6] = 255;
    done = Stretch(dc, p, x, y, w, h, SRCCOPY);
    GlobalFree(pattern);
  }
  if (done == 0 || done == GDI_ERROR) {
    // The second try uses a square a fifth of the picture's longer side, at least 1: 1000 by 600
    // gives 200, and 4 by 3 gives 1.
    const LONG e = std::max<LONG>(1, std::max(dib.Width(), dib.Height()) / 5);
    HGLOBAL black = NewPackedDib(e, e, 1);
    if (black) {
      LockedDib b(black);
      b.Table()[4] = b.Table()[5] = b.Table()[6] = 255;
      Stretch(dc, b, x, y, w, h, SRCCOPY);
      GlobalFree(black);
    }
  }
  Stretch(dc, dib, x, y, w, h, SRCINVERT);
  dc->RestoreDC(-1);
}

// On a screen the clip and the destination both go to device pixels.
void ToDevicePixels(CDC* dc, RECT* dest) {
  if (dc->IsPrinting()) return;
  // The order matters: the old mapping turns the rectangle into pixels, and the new one turns the
  // pixels into its own units. The caller must have saved the context, since the map mode is not
  // put back here.
  dc->LPtoDP(dest);
  dc->SetMapMode(MM_TEXT);
  dc->DPtoLP(dest);
}

}  // namespace

// Answers FALSE both when no palette is wanted and when the bitmap has no colour table, so callers
// need a single test before they select it.
BOOL CDIB::CreatePalette(CPalette* palette, BOOL wanted) const {
  if (!wanted) return FALSE;
  LockedDib dib(m_hDib);
  if (!dib.Ok() || dib.TableLength() == 0) return FALSE;
  const DWORD n = dib.TableLength();
  // LOGPALETTE already contains one entry, so the storage has room for one more than is used.
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(n);
  for (DWORD i = 0; i < n; ++i) {
    const BYTE* e = dib.Table() + 4 * i;
    // The table stores blue first and the palette red first, so the bytes change places.
    log->palPalEntry[i] = PALETTEENTRY{e[2], e[1], e[0], 0};
  }
  return palette->CreatePalette(log);
}

void CDIB::Draw(CDC* dc, const RECT* rect, BOOL realizePalette, BOOL paletteBackground) {
  LockedDib dib(m_hDib);
  if (!dib.Ok()) return;
  CPalette palette;
  CPalette* previous = nullptr;
  if (CreatePalette(&palette, realizePalette)) {
    previous = dc->SelectPalette(&palette, paletteBackground);
    dc->RealizePalette();
  }
  int x = rect->left, y = rect->top, w = rect->right - rect->left, h = rect->bottom - rect->top;
  MirrorForPrinter(dc, x, y, w, h);
  const int drawn = Stretch(dc, dib, x, y, w, h, SRCCOPY);
  if (drawn == 0 || drawn == GDI_ERROR) {
    // When the device refuses the full bitmap, a version reduced to the target size is tried once.
    // The sizes go in without sign, because mirroring may have made them negative.
    HGLOBAL reduced = ReduceDibToArea(m_hDib, std::abs(w), std::abs(h), dib.Width(), dib.Height(),
                                      dc->IsPrinting() ? 2 : 1, dc->IsPrinting());
    if (reduced) {
      {
        // The inner braces end the lock before the block is freed.
        LockedDib small(reduced);
        if (small.Ok()) Stretch(dc, small, x, y, w, h, SRCCOPY);
      }
      GlobalFree(reduced);
    }
  }
  // The old palette must be selected again before the local one is destroyed at the end of the
  // method.
  if (previous) dc->SelectPalette(previous, paletteBackground);
}

// Takes the frame in device pixels and builds the clip in a fixed order: shrink, offset, turn,
// mirror, invert. The offset is applied before the turn and the mirroring, so both act on it too.
BOOL CDIB::MakeCutOutRegion(CRgn* region, const RECT* r, const IMAGE_ATTR* attr, int flags, int angle,
                            double aspect) {
  int e = angle;
  if (e != 0) {
    // The points are mirrored after the turn, and a mirror reverses its direction, so the angle is
    // reversed beforehand. With both mirrors the two changes cancel: 30 becomes 330 and then 30
    // again.
    if (flags & 1) e = 360 - e;
    if (flags & 2) e = 360 - e;
  }
  e %= 360;
  if (e < 0) e += 360;
  const int width = r->right - r->left;
  const int height = r->bottom - r->top;
  // This is the margin on one side: a width of 200 at 80 percent gives 200 * 20 / 200 = 20,
  // leaving 160.
  const int dx = MulDiv(width, 100 - attr->cutOutWidth, 200);
  const int dy = MulDiv(height, 100 - attr->cutOutHeight, 200);
  const RECT inset{r->left + dx, r->top + dy, r->right - dx, r->bottom - dy};
  const double cx = (inset.left + inset.right) / 2.0;
  const double cy = (inset.top + inset.bottom) / 2.0;
  const int ox = MulDiv(width, attr->cutOutOffsetX, 100);
  const int oy = MulDiv(height, attr->cutOutOffsetY, 100);
  const double turn = DegreesToRadians(-e);
  const double c = std::cos(turn), s = std::sin(turn);
  // Outline points are relative to the inset's centre: moved by the offset,
  // turned (in square pixels), then placed and truncated.
  std::vector<POINT> points;
  const std::vector<DPOINT> outline = CutOutOutline(GetCutOutShape(attr->cutOutShape), inset);
  if (outline.empty()) return TRUE;  // an outline that never flattened clips nothing
  for (const DPOINT& p : outline) {
    double x = p.x + ox, y = p.y + oy;
    if (e != 0) {
      // Dividing x by the aspect gives square units for the turn, and multiplying brings it back.
      // Both results come from the old x and y, so they are assigned together afterwards. With
      // aspect 1 and e = 90, the point (0, -10) above the centre goes to (-10, 0), a turn to the
      // left.
      const double xt = (x / aspect * c - y * s) * aspect, yt = y * c + x / aspect * s;
      x = xt, y = yt;
    }
    points.push_back(POINT{static_cast<LONG>(x + cx), static_cast<LONG>(y + cy)});
  }
  for (POINT& p : points) {
    if (flags & 1) p.x = static_cast<LONG>(2 * cx - p.x);
    if (flags & 2) p.y = static_cast<LONG>(2 * cy - p.y);
  }
  region->CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE);
  if (m_bInvertCutOut) {
    CRgn whole;
    whole.CreateRectRgnIndirect(r);
    // For a shape inside the frame this leaves the frame without the shape. A part that sticks out
    // of the frame remains in the region.
    region->CombineRgn(region, &whole, RGN_XOR);
  }
  return TRUE;
}

// Picks the bitmap to draw, the transformed one or the original, swaps in a gamma-corrected copy
// when printing asks for it, then sets up palette and clip and paints. The block in transformed
// belongs to this method unless it is m_hCache, which must not be freed here.
void CDIB::DrawWithAttributes(CDC* dc, int left, int top, int right, int bottom, const IMAGE_ATTR* attr, int flags,
                              int angle, BOOL realizePalette, BOOL paletteBackground, BOOL xorMethod,
                              BOOL useCache) {
  RECT frame{left, top, right, bottom};
  HGLOBAL transformed = GetTransformed(&frame, flags, angle, useCache);
  // Without a transformed bitmap the original is drawn upright, so flags and angle are cleared to
  // keep the clip in step with it.
  if (!transformed) flags = angle = 0;
  HGLOBAL drawn = transformed ? transformed : m_hDib;
  IMAGE_ATTR local;
  const double gamma = CLbxApp::GetCurrent()->m_dPrintGamma;
  if (attr && dc->IsPrinting() && !attr->washOut && gamma != 1.0) {
    CDIB copy;
    HGLOBAL source = drawn;
    {
      LockedDib s(source);
      if (s.Ok()) {
        // The adjustment changes the bitmap itself, so it works on a copy; the source may be the
        // document's own picture or the cache.
        HGLOBAL block = GlobalAlloc(GHND, s.Layout().totalBytes);
        if (block) {
          std::memcpy(GlobalLock(block), s.Base(), s.Layout().totalBytes);
          GlobalUnlock(block);
          // When attaching fails, the block is still ours to free.
          if (copy.Attach(block) != 0) GlobalFree(block);
        }
      }
    }
    if (!copy.IsEmpty()) {
      copy.ApplyAdjustment(0, 0, gamma, FALSE);
      local = *attr;
      // Transparent colours are compared with the adjusted pixels, so they have to go through the
      // same adjustment or they would stop matching. Empty slots stay as they are, and the
      // caller's attributes are untouched.
      if (local.transparentOn)
        for (COLORREF& t : local.transparent)
          if (t != 0xFFFFFFFF) t = copy.AdjustColor(0, 0, gamma, FALSE, t);
      attr = &local;
      // The earlier transformed block is replaced by the copy and would otherwise be lost. The
      // copy then sits in transformed, so the last line of the method frees it.
      if (transformed && transformed != m_hCache) GlobalFree(transformed);
      transformed = drawn = copy.Detach();
    }
  }
  {
    LockedDib dib(drawn);
    if (dib.Ok()) {
      CPalette palette;
      CPalette* previous = nullptr;
      if (CreatePalette(&palette, realizePalette)) {
        previous = dc->SelectPalette(&palette, paletteBackground);
        dc->RealizePalette();
      }
      const bool useXor = xorMethod && dc->IsPrinting();
      const bool transparent = attr && attr->transparentOn;
      const bool cutOut = attr && attr->cutOutShape != 0;
      RECT dest = frame;
      // Reads dest when called, so the change to device pixels below reaches it.
      auto paint = [&]() {
        const int x = dest.left, y = dest.top, w = dest.right - dest.left, h = dest.bottom - dest.top;
        if (transparent) {
          if (useXor)
            DrawDibTransparentXor(dc, dib, *attr, x, y, w, h);
          else
            DrawDibTransparent(dc, dib, *attr, x, y, w, h);
        } else if (useXor) {
          DrawDibByXor(dc, dib, x, y, w, h);
        } else {
          Stretch(dc, dib, x, y, w, h, SRCCOPY);
        }
      };
      RECT device{left, top, right, bottom};
      // Clip regions are in device units. This starts from the rectangle passed in, not from
      // frame, which the transformation may have changed.
      dc->LPtoDP(&device);
      const double aspect = DevicePixelAspect(dc);
      CRgn region;
      const bool clipped = cutOut ? MakeCutOutRegion(&region, &device, attr, flags, angle, aspect)
                                  : MakeRotatedClipRegion(&region, &device, angle, aspect);
      // Saved before the map mode and the clip are changed, so one RestoreDC undoes both.
      dc->SaveDC();
      // An outline that could not be built answers TRUE without a region; the picture is then
      // painted unclipped.
      if (clipped && region.GetSafeHandle()) {
        ToDevicePixels(dc, &dest);
        // RGN_AND keeps the clip the context already had, such as the area being repainted.
        dc->SelectClipRgn(&region, RGN_AND);
        paint();
        dc->SelectClipRgn(nullptr);
      } else {
        paint();
      }
      dc->RestoreDC(-1);
      // This has to follow RestoreDC: the saved state has the local palette selected, so restoring
      // later would bring that palette back.
      if (previous) dc->SelectPalette(previous, paletteBackground);
    }
  }
  if (transformed && transformed != m_hCache) GlobalFree(transformed);
}
