/*
 * Paints the page sketch of the preview with GDI, from the rectangles and corner points already
 * worked out in a PreviewLayout. DrawPageSketch runs the layers from back to front, and their
 * order matters because later layers cover or darken earlier ones. Negative layout modes are
 * posters, where one picture is spread over several tiles and each tile is clipped to its share;
 * in the other modes the page pictures are laid onto one sheet. Every layer takes mode,
 * orientation and binding from the sheet's settings, so the layers agree only while those stay
 * unchanged. DrawPageOrderPicture stands apart and draws the collate and reverse-order picture.
 */
#include "driver/ui/sheetsupport/preview/PreviewDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/drawing/DibUtilities.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/bitmaps/DibPixels.h"
#include "platform/ui/window/WinUser.h"

namespace {

CDriverSettings* Settings(const SheetContext* context) { return context->settings; }
// The cast keeps the low 16 bits with their sign, so a stored 0xFFFC reads as -4, and poster modes
// can be told by mode < 0.
LONG Mode(const SheetContext* context) { return static_cast<SHORT>(Settings(context)->GetLayoutMode()); }
bool Across(const SheetContext* context) { return Settings(context)->IsShapeAcrossOrientation() != 0; }
bool Portrait(const SheetContext* context) { return Settings(context)->GetOrientation() == 1; }
bool Booklet(const SheetContext* context) { return Settings(context)->IsBookletDuplex() != 0; }
LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

template <typename Visit>
void EachCell(const SheetContext* context, Visit visit) {
  ForEachSketchCell(Mode(context), Across(context), visit);
}

// A region of a rectangle whose right and bottom edges are included.
HRGN InclusiveRegion(const RECT& r) { return CreateRectRgn(r.left, r.top, r.right + 1, r.bottom + 1); }

HRGN OutlineRegion(const POINT points[6]) { return CreatePolygonRgn(points, 6, ALTERNATE); }

// Clips the context to a region (intersected with more rectangles) for the
// life of the object.
class Clip {
 public:
  // Takes over the region: SelectClipRgn works with a copy, so the handle can be deleted at once
  // and callers may pass a freshly made region.
  Clip(HDC dc, HRGN region) : dc_(dc), saved_(SaveDC(dc)) {
    SelectClipRgn(dc, region);
    DeleteObject(region);
  }
  void Intersect(const RECT& r) {
    HRGN extra = InclusiveRegion(r);
    ExtSelectClipRgn(dc_, extra, RGN_AND);
    DeleteObject(extra);
  }
  // Restores the whole saved state, not just the clipping, so other changes made to the context
  // during the object's life are undone too.
  ~Clip() { RestoreDC(dc_, saved_); }

 private:
  HDC dc_;
  int saved_;
};

class Pen {
 public:
  Pen(HDC dc, int style, COLORREF colour) : dc_(dc), pen_(CreatePen(style, 1, colour)) {
    previous_ = SelectObject(dc, pen_);
  }
  ~Pen() {
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // context.
    SelectObject(dc_, previous_);
    DeleteObject(pen_);
  }

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ previous_;
};

void FillPoints(HDC dc, const POINT* points, int count, HBRUSH brush) {
  HRGN region = CreatePolygonRgn(points, count, ALTERNATE);
  FillRgn(dc, region, brush);
  DeleteObject(region);
}

void MoveTo(HDC dc, LONG x, LONG y) { MoveToEx(dc, x, y, nullptr); }
void LineTo(HDC dc, POINT p) { LineTo(dc, p.x, p.y); }

// The lines run on the right and bottom coordinates themselves, which is why InclusiveRegion adds
// 1 to those edges. LineTo leaves out its last point, but each following line starts there, and
// the last one ends where the first began.
void FrameRectangle(HDC dc, const RECT& r) {
  MoveTo(dc, r.left, r.top);
  LineTo(dc, r.right, r.top);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
  LineTo(dc, r.left, r.top);
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  return {info.bmWidth, info.bmHeight};
}

// The caller owns the bitmap and must delete it. Null is returned when the sheet has no resources,
// and the callers then skip the picture.
HBITMAP PagePicture(const SheetContext* context, LONG id) {
  return context->resources ? context->resources->LoadBitmap(static_cast<UINT>(id)) : nullptr;
}

// The binding side moves the fold of a right-bound landscape booklet.
void FoldMovedOutline(const POINT p[6], POINT q[6]) {
  // The cut corner moves to p[3] with its size kept, and q[1] squares off the old one. With p[0] =
  // (10,0), p[3] = (0,100), p[4] = (0,10) and p[5] = (10,10), the cut now runs from (0,90) to
  // (10,100), and the old corner becomes (0,0).
  const LONG dx = p[0].x - p[4].x, dy = p[0].y - p[5].y;
  q[0] = {p[3].x, p[3].y + dy};
  q[1] = {p[4].x, p[0].y};
  q[2] = p[1];
  q[3] = p[2];
  q[4] = {p[3].x + dx, p[3].y};
  q[5] = {p[3].x + dx, p[3].y + dy};
}

}  // namespace

void GetPagePictureIds(const SheetContext* context, LONG ids[4]) {
  CDriverSettings* settings = Settings(context);
  const LONG orientation = settings->GetOrientation();
  LONG shift = 0;
  // Paper wider than long swaps the two picture sets: orientation 1 then uses 9150 to 9153 instead
  // of 9050 to 9053, and orientation 2 the reverse.
  if (settings->GetPaperLength() < settings->GetPaperWidth()) shift = orientation == 1 ? 100 : -100;
  for (LONG i = 0; i < 4; ++i) ids[i] = 8950 + 100 * orientation + i + shift;
  const LONG mode = Mode(context), order = settings->GetWord874() & 0xF;
  if (mode == 2 || mode == 3) {
    if (order == 1) {
      std::swap(ids[0], ids[1]);
      if (mode == 3) std::swap(ids[2], ids[3]);
    } else if (order == 2 && mode == 3) {
      std::swap(ids[1], ids[2]);
    } else if (order == 3 && mode == 3) {
      // The four ids move in a ring, so they are copied first; writing in place would lose one
      // before it is read. The new order is 2, 0, 3, 1.
      const LONG base[4] = {ids[0], ids[1], ids[2], ids[3]};
      ids[0] = base[2];
      ids[1] = base[0];
      ids[2] = base[3];
      ids[3] = base[1];
    }
  }
}

void DrawPageShadows(HDC dc, const SheetContext* context, const PreviewLayout* layout) {
  // All shadows are laid down before the first face, so a tile's shadow cannot fall across its
  // neighbour.
  EachCell(context, [&](LONG i, LONG j) {
    POINT moved[5];
    for (int k = 0; k < 5; ++k) moved[k] = {layout->outlines[i][j][k].x + 4, layout->outlines[i][j][k].y + 4};
    FillPoints(dc, moved, 5, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  });
}

void DrawBindingMark(HDC dc, const SheetContext* context, const POINT p[6]) {
  CDriverSettings* settings = Settings(context);
  const bool along = settings->IsPrintableShapeUpright() != 0, portraitShaped = settings->IsPaperPortraitShaped() != 0;
  // Chooses which corners of the outline form the bound edge, since that edge turns with the
  // sheet. Mode 2 reverses the test.
  const bool useX = Mode(context) == 2 ? along == portraitShaped : along != portraitShaped;
  const int a = useX ? 3 : 4, b = useX ? 2 : 3, c = useX ? 2 : 3, d = useX ? 1 : 2;
  // The first edge that is set wins. Edges 0 and 1 draw the same thin wedge mirrored, raised by 4
  // pixels at opposite ends of the edge from p[a] to p[b].
  if (settings->IsBindingEdge0()) {
    MoveTo(dc, p[a].x, p[a].y);
    LineTo(dc, p[b].x - 3, p[b].y - 4);
    LineTo(dc, p[b].x - 3, p[b].y);
  } else if (settings->IsBindingEdge1()) {
    MoveTo(dc, p[b].x, p[b].y);
    LineTo(dc, p[a].x + 3, p[a].y - 4);
    LineTo(dc, p[a].x + 3, p[a].y);
  } else if (settings->IsBindingEdge2()) {
    MoveTo(dc, p[c].x, p[c].y);
    LineTo(dc, p[d].x + 7, p[d].y - 5);
    LineTo(dc, p[d].x, p[d].y - 5);
    // PaintFoldTriangle: the folded corner of the top binding.
    const POINT triangle[3] = {p[c], {p[d].x + 7, p[d].y - 5}, {p[d].x, p[d].y - 5}};
    FillPoints(dc, triangle, 3, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
}

void DrawPageFaces(HDC dc, const SheetContext* context, const PreviewLayout* layout) {
  CDriverSettings* settings = Settings(context);
  const LONG mode = Mode(context), n = SketchTilesPerSide(mode);
  const DWORD tiles = static_cast<DWORD>(settings->GetDword876());
  LONG tile = 0;
  EachCell(context, [&](LONG i, LONG j) {
    // DrawPageFace: a tile left out of the poster is light grey.
    const LONG bit = mode == -4 ? tile++ : i * n + j;
    const bool skipped = mode < 0 && bit < 32 && (tiles & (1u << bit));
    FillPoints(dc, layout->outlines[i][j], 5,
               static_cast<HBRUSH>(GetStockObject(skipped ? LTGRAY_BRUSH : WHITE_BRUSH)));
    if (settings->IsDuplexOn()) DrawBindingMark(dc, context, layout->outlines[i][j]);
  });
}

void DrawPosterPicture(HDC dc, const SheetContext* context, const PreviewLayout* layout) {
  CDriverSettings* settings = Settings(context);
  LONG ids[4];
  GetPagePictureIds(context, ids);
  HBITMAP picture = PagePicture(context, ids[0]);
  if (!picture) return;
  const SIZE size = BitmapSize(picture);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, picture);
  const RECT& image = layout->image[0];
  LONG iw = Width(image), ih = Height(image);
  // The scale percentage changes the size of the picture, not its position, and
  // DrawPosterWatermark repeats the same step so that the mark stays in place on the picture.
  if (settings->TestOptionFlagsD(0x8)) {
    iw = iw * settings->GetScalePercent() / 100;
    ih = ih * settings->GetScalePercent() / 100;
  }
  const LONG tw = Width(layout->printable[0][0]), th = Height(layout->printable[0][0]);
  const LONG mode = Mode(context);
  const bool across = Across(context);
  const bool posterOnly = mode == -4 && IsPosterOnly(settings);
  LONG tile = 0;
  EachCell(context, [&](LONG i, LONG j) {
    const RECT& P = layout->printable[i][j];
    Clip clip(dc, InclusiveRegion(P));
    // The whole picture is drawn for each tile, shifted back by the tiles before it, and the clip
    // leaves this tile's part. With tiles 40 wide, column 2 starts the picture 80 to the left. The
    // image position counts from the tile's own corner.
    LONG x = P.left - j * tw + image.left, y = P.top - i * th + image.top, w = iw, h = ih;
    if (mode == -4) {
      const LONG t = tile++;
      x = P.left - (across ? t * tw : 0);
      y = P.top - (across ? 0 : t * th);
      if (posterOnly && size.cx > 0 && size.cy > 0) {
        const RECT& content = layout->content[0];
        const double sx = static_cast<double>(Width(content)) / size.cx, sy = static_cast<double>(Height(content)) / size.cy;
        // The larger ratio makes the picture fill the content, and half the excess is taken off
        // each side. A 100 x 50 picture on 60 x 60 has ratios 0.6 and 1.2, so it is drawn 120 x 60
        // and moved 30 to the left.
        const double s = std::max(sx, sy);
        x -= static_cast<LONG>((size.cx * s - Width(content)) / 2);
        y -= static_cast<LONG>((size.cy * s - Height(content)) / 2);
        w = static_cast<LONG>(size.cx * s + 0.5);
        h = static_cast<LONG>(size.cy * s + 0.5);
      } else {
        x += image.left;
        y += image.top;
      }
    }
    // SRCAND leaves the face visible under white picture pixels, so a skipped tile keeps its light
    // grey.
    StretchBlt(dc, x, y, w, h, memory, 0, 0, size.cx, size.cy, SRCAND);
  });
  // The bitmap has to be out of the memory context before it is deleted.
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(picture);
}

void DrawNupPictures(HDC dc, const SheetContext* context, const PreviewLayout* layout) {
  CDriverSettings* settings = Settings(context);
  LONG ids[4];
  GetPagePictureIds(context, ids);
  POINT outline[6];
  std::copy(layout->outlines[0][0], layout->outlines[0][0] + 6, outline);
  // In a right-bound landscape booklet the fold sits at another corner, so the pictures are
  // clipped to the same moved outline that DrawPageOutlines draws.
  if (Booklet(context) && settings->IsBindingEdge1() && !Portrait(context))
    FoldMovedOutline(layout->outlines[0][0], outline);
  for (LONG k = 0; k < SketchPagesPerSheet(Mode(context)); ++k) {
    HBITMAP picture = PagePicture(context, ids[k]);
    if (!picture) continue;
    const SIZE size = BitmapSize(picture);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, picture);
    {
      // The inner block ends the clip before the next page, so one page's content rectangle does
      // not narrow the following one.
      Clip clip(dc, OutlineRegion(outline));
      clip.Intersect(layout->content[k]);
      const RECT& I = layout->image[k];
      StretchBlt(dc, I.left, I.top, Width(I), Height(I), memory, 0, 0, size.cx, size.cy, SRCCOPY);
    }
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(picture);
  }
}

namespace {

// The mark's place on the page image, whole percent: X0, Y0, W, H.
struct MarkPlace {
  LONG x, y, w, h;
};

// Nothing to draw without a display bitmap: the watermark's control is
// painted white instead. Otherwise the placement and the palette.
bool PrepareWatermark(HWND window, HDC dc, const SheetContext* context, MarkPlace* place) {
  const BYTE* dib = context->state ? context->state->watermarkDisplayDib : nullptr;
  if (!dib) {
    if (HWND control = window ? GetDlgItem(window, 16201) : nullptr) {
      RECT r{};
      GetClientRect(control, &r);
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    return false;
  }
  CDriverSettings* settings = Settings(context);
  settings->FitWatermarkSize();
  SetStretchBltMode(dc, COLORONCOLOR);
  BYTE block[16] = {};
  settings->GetBytes912(block);
  // The block holds left, top, right and bottom in hundredths of a percent. 2500, 5000, 7500 and
  // 10000 give x 25, y 50, width 50 and height 50.
  const LONG x0 = static_cast<LONG>(LoadLE32(block)) / 100, y0 = static_cast<LONG>(LoadLE32(block + 4)) / 100;
  place->x = x0;
  place->y = y0;
  place->w = static_cast<LONG>(LoadLE32(block + 8)) / 100 - x0;
  place->h = static_cast<LONG>(LoadLE32(block + 12)) / 100 - y0;
  return true;
}

class WatermarkPalette {
 public:
  WatermarkPalette(HDC dc, const BYTE* dib) : dc_(dc) {
    // Only screens with a palette and at most 8 bits a pixel need this; elsewhere palette_ stays
    // null and the destructor does nothing.
    if (GetDeviceCaps(dc, BITSPIXEL) <= 8 && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) {
      palette_ = CreateDibPalette(dib);
      if (palette_) {
        previous_ = SelectPalette(dc, palette_, FALSE);
        RealizePalette(dc);
      }
    }
  }
  ~WatermarkPalette() {
    if (!palette_) return;
    SelectPalette(dc_, previous_, FALSE);
    DeleteObject(palette_);
  }

 private:
  HDC dc_;
  HPALETTE palette_ = nullptr;
  HPALETTE previous_ = nullptr;
};

// A mark is mostly thin strokes. Shrunk pixel by pixel (nearest) into a
// small page image it keeps only the few strokes that happen to lie on the
// sampled rows and columns, and a text mark shows as stray dots. Shrinking,
// each target pixel takes the darkest colour of the mark pixels it covers
// instead: a 32-bit bottom-up DIB of w x h; empty for a depth it cannot read.
std::vector<BYTE> ShrinkMarkKeepingInk(const BYTE* dib, LONG w, LONG h) {
  // Copied out because the bytes of the DIB need not be aligned for the structure.
  BITMAPINFOHEADER header;
  std::memcpy(&header, dib, sizeof header);
  const LONG sw = header.biWidth, sh = std::abs(header.biHeight);
  const WORD bits = header.biBitCount;
  std::vector<uint32_t> source;
  // An empty result is not an error for the caller: StretchMark then lets GDI do the scaling.
  if (header.biSize != sizeof(BITMAPINFOHEADER) || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) ||
      sw <= 0 || sh <= 0 || !DecodeDib(header, dib + sizeof header, GetDibBits(dib), DIB_RGB_COLORS, nullptr, source)) {
    return {};
  }
  std::vector<BYTE> out(sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  StoreLE32(out.data(), sizeof(BITMAPINFOHEADER));
  StoreLE32(out.data() + 4, static_cast<DWORD>(w));
  StoreLE32(out.data() + 8, static_cast<DWORD>(h));
  StoreLE16(out.data() + 12, 1);
  StoreLE16(out.data() + 14, 32);
  BYTE* target = out.data() + sizeof(BITMAPINFOHEADER);
  for (LONG j = 0; j < h; ++j) {
    // The ranges meet without gaps, so no source row is lost: 10 rows shrunk to 3 are split into
    // 0-2, 3-5 and 6-9. If this direction is being enlarged instead, max still gives each target
    // row one source row.
    const LONG y0 = j * sh / h, y1 = std::max(y0 + 1, (j + 1) * sh / h);
    BYTE* row = target + static_cast<std::size_t>(h - 1 - j) * static_cast<std::size_t>(w) * 4;
    for (LONG i = 0; i < w; ++i) {
      const LONG x0 = i * sw / w, x1 = std::max(x0 + 1, (i + 1) * sw / w);
      uint32_t darkest = 0xFFFFFF;  // each channel on its own
      for (LONG y = y0; y < y1; ++y) {
        const uint32_t* line = source.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(sw);
        for (LONG x = x0; x < x1; ++x) {
          const uint32_t p = line[x];
          // Each colour is compared in its own byte, so the result may be a colour neither pixel
          // had: 0xFF8000 and 0x80FF40 give 0x808000.
          darkest = std::min(darkest & 0xFF0000, p & 0xFF0000) | std::min(darkest & 0xFF00, p & 0xFF00) |
                    std::min(darkest & 0xFF, p & 0xFF);
        }
      }
      StoreLE32(row + static_cast<std::size_t>(i) * 4, darkest);
    }
  }
  return out;
}

void StretchMark(HDC dc, const BYTE* dib, LONG x, LONG y, LONG w, LONG h) {
  const LONG sw = GetDibWidth(dib), sh = GetDibHeight(dib);
  // One shrinking direction is enough to take this way. Zero or negative sizes go straight to GDI,
  // as no image could be built for them.
  if (w > 0 && h > 0 && (w < sw || h < sh)) {
    const std::vector<BYTE> shrunk = ShrinkMarkKeepingInk(dib, w, h);
    if (!shrunk.empty()) {
      StretchDIBits(dc, x, y, w, h, 0, 0, w, h, shrunk.data() + sizeof(BITMAPINFOHEADER),
                    reinterpret_cast<const BITMAPINFO*>(shrunk.data()), DIB_RGB_COLORS, SRCAND);
      return;
    }
  }
  StretchDIBits(dc, x, y, w, h, 0, 0, sw, sh, GetDibBits(dib), reinterpret_cast<const BITMAPINFO*>(dib),
                DIB_RGB_COLORS, SRCAND);
}

}  // namespace

void DrawNupWatermark(HWND window, HDC dc, const SheetContext* context, const PreviewLayout* layout) {
  MarkPlace place{};
  if (!PrepareWatermark(window, dc, context, &place)) return;
  const BYTE* dib = context->state->watermarkDisplayDib;
  WatermarkPalette palette(dc, dib);
  for (LONG k = 0; k < SketchPagesPerSheet(Mode(context)); ++k) {
    const RECT& I = layout->image[k];
    Clip clip(dc, OutlineRegion(layout->outlines[0][0]));
    clip.Intersect(layout->content[k]);
    clip.Intersect(I);
    // Adding 50 before the division rounds to the nearest pixel: 25 percent of a width of 130
    // gives 33, not 32.
    StretchMark(dc, dib, I.left + (Width(I) * place.x + 50) / 100, I.top + (Height(I) * place.y + 50) / 100,
                (place.w * Width(I) + 50) / 100, (place.h * Height(I) + 50) / 100);
  }
}

void DrawPosterWatermark(HWND window, HDC dc, const SheetContext* context, const PreviewLayout* layout) {
  MarkPlace place{};
  if (!PrepareWatermark(window, dc, context, &place)) return;
  CDriverSettings* settings = Settings(context);
  const BYTE* dib = context->state->watermarkDisplayDib;
  WatermarkPalette palette(dc, dib);
  const RECT& image = layout->image[0];
  LONG iw = Width(image), ih = Height(image);
  if (settings->TestOptionFlagsD(0x8)) {
    iw = iw * settings->GetScalePercent() / 100;
    ih = ih * settings->GetScalePercent() / 100;
  }
  const RECT& first = layout->printable[0][0];
  const LONG tw = Width(first), th = Height(first);
  const LONG mode = Mode(context);
  const bool across = Across(context);
  // The tiles stand apart in the sketch while the image runs on without a break, so the gaps
  // between them must be known for the clip below.
  const LONG gapX = layout->printable[0][1].left - first.right, gapY = layout->printable[1][0].top - first.bottom;
  const LONG X = image.left + first.left, Y = image.top + first.top;
  LONG tile = 0;
  EachCell(context, [&](LONG i, LONG j) {
    const RECT& P = layout->printable[i][j];
    LONG gx = gapX * j, gy = gapY * i, ci = i, cj = j;
    if (mode == -4) {
      // The two tiles' one gap is added once.
      const LONG t = tile++;
      // In mode -4 the running tile number, not the array position, says how many tiles lie before
      // this one, either across or down.
      ci = across ? 0 : t;
      cj = across ? t : 0;
      gx = across && t > 0 ? layout->printable[1][0].left - first.right : 0;
      gy = !across && t > 0 ? layout->printable[0][1].top - first.bottom : 0;
    }
    Clip clip(dc, InclusiveRegion(P));
    // The image's far edge moves out by the gaps already passed. With a width of 200, gaps of 10
    // and column 2, the right limit is X + 221; without the gaps the mark would be cut short on
    // later tiles.
    clip.Intersect(RECT{X, Y, X + gx + 1 + iw, Y + gy + 1 + ih});
    StretchMark(dc, dib, (iw * place.x) / 100 - cj * tw + image.left + P.left,
                P.top - ci * th + (ih * place.y) / 100 + image.top, (iw * place.w) / 100, (ih * place.h) / 100);
  });
}

void DrawBookletContentFrame(HDC dc, const SheetContext*, const PreviewLayout* layout) {
  Pen pen(dc, PS_SOLID, RGB(160, 160, 160));
  Clip clip(dc, OutlineRegion(layout->outlines[0][0]));
  FrameRectangle(dc, layout->content[0]);
}

void DrawNupPageFrames(HDC dc, const SheetContext* context, const PreviewLayout* layout) {
  const LONG mode = Mode(context);
  if (mode != 2 && mode != 3) return;
  Pen pen(dc, PS_SOLID, Settings(context)->TestPrintFlags(64) ? RGB(0, 0, 0) : RGB(160, 160, 160));
  Clip clip(dc, OutlineRegion(layout->outlines[0][0]));
  for (LONG k = 0; k < SketchPagesPerSheet(mode); ++k) FrameRectangle(dc, layout->content[k]);
}

void DrawPrintableOutlines(HDC dc, const SheetContext* context, const PreviewLayout* layout) {
  CDriverSettings* settings = Settings(context);
  Pen pen(dc, PS_DOT, RGB(80, 80, 80));
  const bool booklet = Booklet(context) && Mode(context) != -4;
  EachCell(context, [&](LONG i, LONG j) {
    const RECT& P = layout->printable[i][j];
    if (!booklet) {
      // DrawPrintableOutline.
      Clip clip(dc, OutlineRegion(layout->outlines[i][j]));
      FrameRectangle(dc, P);
      return;
    }
    // DrawBookletPrintableOutline: the binding side is left open.
    const RECT& S = layout->cells[0][0];
    const bool left = settings->IsBindingEdge0() != 0, right = settings->IsBindingEdge1() != 0;
    const bool top = settings->IsBindingEdge2() != 0;
    // Only the right-bound case clips to the page outline, so the clip is made on demand and
    // otherwise left empty.
    std::unique_ptr<Clip> clip;
    if (right) clip = std::make_unique<Clip>(dc, OutlineRegion(layout->outlines[i][j]));
    // With left binding the top and bottom lines run out to the cell's edge and no line joins them
    // there.
    const LONG x1 = left ? S.left : P.left;
    MoveTo(dc, x1, P.top);
    // With top binding the pen starts at the cell's top on the right side, so the top line is
    // missing and both sides reach up to the binding. With right binding the next MoveTo leaves
    // out the right side in the same way.
    if (top) MoveTo(dc, P.right, S.top);
    else LineTo(dc, right ? S.right : P.right, P.top);
    if (right) MoveTo(dc, S.right, P.bottom);
    else LineTo(dc, P.right, P.bottom);
    LineTo(dc, x1, P.bottom);
    if (right) LineTo(dc, P.left, P.top);
    else if (top) LineTo(dc, P.left, S.top);
  });
}

void DrawPageOutlines(HDC dc, const SheetContext* context, const PreviewLayout* layout) {
  CDriverSettings* settings = Settings(context);
  Pen pen(dc, PS_SOLID, RGB(0, 0, 0));
  const bool booklet = Booklet(context) && Mode(context) != -4;
  const bool portrait = Portrait(context);
  EachCell(context, [&](LONG i, LONG j) {
    const POINT* p = layout->outlines[i][j];
    Clip clip(dc, InclusiveRegion(layout->cells[i][j]));
    if (!booklet) {
      MoveTo(dc, p[0].x, p[0].y);
      for (int k = 1; k < 6; ++k) LineTo(dc, p[k]);
      LineTo(dc, p[0]);
      // The extra line from p[0] to p[4] is the crease of the folded corner.
      MoveTo(dc, p[0].x, p[0].y);
      LineTo(dc, p[4]);
      return;
    }
    // DrawBookletPageOutline.
    const bool right = settings->IsBindingEdge1() != 0, left = settings->IsBindingEdge0() != 0;
    const bool top = settings->IsBindingEdge2() != 0;
    MoveTo(dc, p[0].x, p[0].y);
    LineTo(dc, p[1]);
    LineTo(dc, p[2]);
    // A right-bound landscape page stops at p[2], because its fold lies at p[3] and the rest of
    // the edge is drawn differently below.
    if (!(right && !portrait)) {
      LineTo(dc, p[3]);
      LineTo(dc, p[4]);
    }
    if (right && portrait) {
      LineTo(dc, p[5]);
      LineTo(dc, p[0]);
      MoveTo(dc, p[0].x, p[0].y);
      LineTo(dc, p[4]);
    } else if (right) {
      // The same offsets as in FoldMovedOutline; the two must be changed together, or the pictures
      // would be clipped to another shape than the one drawn. The first four lines cut the corner
      // and close its flap, and the last two run back through the squared old corner.
      const LONG dx = p[0].x - p[4].x, dy = p[0].y - p[5].y;
      LineTo(dc, p[3].x + dx, p[3].y);
      LineTo(dc, p[3].x + dx, p[3].y + dy);
      LineTo(dc, p[3].x, p[3].y + dy);
      LineTo(dc, p[3].x + dx, p[3].y);
      MoveTo(dc, p[3].x, p[3].y + dy);
      LineTo(dc, p[4].x, p[0].y);
      LineTo(dc, p[0]);
    } else if (left) {
      // With left binding there is no fold, so the missing corner point is made from the x of one
      // neighbour and the y of the other.
      if (portrait) LineTo(dc, p[0].x, p[4].y);
      else LineTo(dc, p[4].x, p[0].y);
      LineTo(dc, p[0]);
    } else if (top && !portrait) {
      LineTo(dc, p[4].x, p[0].y);
      LineTo(dc, p[0]);
    } else if (top) {
      LineTo(dc, p[0].x, p[4].y);
      LineTo(dc, p[0]);
      // The old corner is squared off and a triangle with the fold's measurements is drawn at p[1]
      // instead.
      const LONG e = p[5].y - p[4].y;
      MoveTo(dc, p[1].x, p[1].y - e);
      LineTo(dc, p[1].x + p[4].x - p[0].x, p[1].y - e);
      LineTo(dc, p[1].x + p[4].x - p[0].x, p[1].y);
      LineTo(dc, p[1].x, p[1].y - e);
    }
  });
}

BOOL DrawPageSketch(HWND window, HDC dc, const SheetContext* context, const PreviewLayout* layout) {
  CDriverSettings* settings = Settings(context);
  const LONG mode = Mode(context);
  DrawPageShadows(dc, context, layout);
  DrawPageFaces(dc, context, layout);
  if (mode < 0) DrawPosterPicture(dc, context, layout);
  else DrawNupPictures(dc, context, layout);
  // The mark must come after the pictures: it is combined with what is already there, and the
  // SRCCOPY of the sheet modes would wipe it out.
  if (settings->IsWatermarkOn()) {
    if (mode < 0) DrawPosterWatermark(window, dc, context, layout);
    else DrawNupWatermark(window, dc, context, layout);
  }
  if (Booklet(context)) DrawBookletContentFrame(dc, context, layout);
  else DrawNupPageFrames(dc, context, layout);
  DrawPrintableOutlines(dc, context, layout);
  DrawPageOutlines(dc, context, layout);
  return 1;
}

void DrawPageOrderPicture(HWND, HDC dc, const SheetContext* context, const PreviewLayout* layout) {
  CDriverSettings* settings = Settings(context);
  const bool collate = settings->IsCollate() != 0, reverse = settings->IsReverseOrder() != 0;
  const LONG id = collate ? (reverse ? 7412 : 7413) : (reverse ? 7410 : 7411);
  HBITMAP picture = PagePicture(context, id);
  if (!picture) return;
  const SIZE size = BitmapSize(picture);
  // Leaves 10 pixels on either side of the picture, to the left of the sketch area.
  const LONG room = layout->area.left - 20;
  LONG x = 0, w = size.cx, h = size.cy;
  if (room < size.cx) {
    x = layout->frame.left + 10;
    w = room;
    // Keeps the proportions: an 80 x 40 picture in a room of 60 becomes 60 x 30. A picture that
    // fits keeps its size and is centred, so 80 in a room of 100 starts at 20.
    h = size.cx > 0 ? room * size.cy / size.cx : 0;
  } else {
    x = (room - size.cx) / 2 + 10;
  }
  // An area closer than 20 pixels to the left edge makes the room zero or negative, and then
  // nothing is drawn.
  if (w > 0 && h > 0)
    DrawBitmapOnColour(dc, picture, x, layout->area.bottom - h, w, h, RGB(192, 192, 192), GetSysColor(COLOR_WINDOW));
  DeleteObject(picture);
}
