/*
 * Turns the graphics engine's drawing calls into spool records. GfxFillDisplayListSlots hands out
 * the entry points; the stroke, fill and line calls find their GfxPdev from the surface, note
 * colour use, write the clip and then the pen, brush, mix and shape. pdev->state remembers the
 * last clip, pen and brush, and a record equal to the remembered one is left out, so StartPage has
 * to reset that memory before a page's first drawing. A path goes out as a shorter line or
 * rectangle record when its points allow it.
 */
#include "driver/gfx/DisplayList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "driver/gfx/ByteFields.h"
#include "driver/gfx/ImageBlocks.h"
#include "driver/gfx/RecordBuilder.h"
#include "driver/gfx/SpoolRecords.h"
#include "platform/base/types/WinError.h"
#include "platform/print/engine/EngObjects.h"
#include "platform/print/engine/EngServices.h"

namespace {

// The hooks of the surface: transfers, stretches, text, strokes, fills,
// lines, copies and stretches with raster operations.
constexpr FLONG kHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH | HOOK_FILLPATH |
                         HOOK_STROKEANDFILLPATH | HOOK_LINETO | HOOK_COPYBITS | HOOK_STRETCHBLTROP;
// The sum pins the exact set. Each bit has its function in the slot table of
// GfxFillDisplayListSlots, so a new hook means a change in both places.
static_assert(kHooks == 9707);

// COLORINFO counts in ten-thousandths: the white point 3127, 3290 is x 0.3127 and y 0.3290, and
// the three gammas of 12500 are 1.25.
const COLORINFO kColorInfo = {{6380, 3350, 0}, {2345, 6075, 0}, {1410, 932, 0}, {2000, 2450, 0},
                              {5210, 2100, 0}, {4750, 5100, 0}, {3127, 3290, 0}, 12500, 12500, 12500,
                              585,             120,             0,             0,  0,  10000};

// Turns the job settings into state flags that the drawing calls test later, and describes the
// device as one plane of 24 bits. If the palette cannot be made, the two buffers are emptied again
// before FALSE is returned.
BOOL CompletePdev(GfxPdev* pdev, BYTE* settings, GDIINFO* gdi, DEVINFO* devInfo) {
  const CByteFields s(settings);
  GfxEngineState& state = pdev->state;
  state.scratch.assign(512, 0);
  state.clipRects.assign(600, 0);
  if (s.U16(js::kDetection) & 8) state.flags |= kDlDetectColour;
  if (s.U32(js::kOptions) & (1u << 21)) state.flags |= kDlDetectMatching;
  // The sense is reversed: value 2 in the clip options asks for clip paths. Without it complex
  // clips go by rectangles, and FillPath and StrokeAndFillPath decline their calls.
  if (!(s.U16(js::kClipOptions) & 2)) state.flags |= kDlClipByRects;
  state.flags |= kDlCropImages;
  const bool colour = s.U16(js::kColor) & 2;
  if (colour) state.flags |= kDlColourSurface;
  gdi->cBitsPixel = 24;
  gdi->cPlanes = 1;
  gdi->ulNumColors = colour ? 0xFFFFFF : 16;
  gdi->ciDevice = kColorInfo;
  gdi->ulDevicePelsDPI = 0;
  gdi->ulPrimaryOrder = 0;
  gdi->ulHTPatternSize = 15;
  gdi->ulHTOutputFormat = colour ? 6 : 0;
  gdi->flHTFlags = 2;
  HPALETTE palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  if (!palette) {
    state.scratch.clear();
    state.clipRects.clear();
    return FALSE;
  }
  devInfo->hpalDefault = palette;
  pdev->palette = palette;
  devInfo->flGraphicsCaps |= 0x200000;
  devInfo->iDitherFormat = BMF_24BPP;
  return TRUE;
}

BOOL ReleasePdev(GfxPdev* pdev) {
  pdev->state.scratch.clear();
  pdev->state.clipRects.clear();
  pdev->state.lastPen.clear();
  pdev->state.lastBrush.clear();
  pdev->state.clipPath = GfxClipPath{};
  return TRUE;
}

HSURF CreateSurface(GfxPdev* pdev) {
  const SIZEL size{static_cast<LONG>(pdev->page.printableX), static_cast<LONG>(pdev->page.printableY)};
  HSURF surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, BMF_24BPP);
  if (!surface) return nullptr;
  // The association tells the engine which calls to send to the driver. When it fails the new
  // surface is deleted at once, as pdev->surface does not hold it yet and DeleteSurface could not
  // find it.
  if (!EngAssociateSurface(surface, pdev->engineSurface, kHooks)) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  SURFOBJ* object = EngLockSurface(surface);
  object->dhpdev = reinterpret_cast<DHPDEV>(pdev);
  pdev->surface = surface;
  return surface;
}

BOOL DeleteSurface(GfxPdev* pdev) {
  if (pdev->surface) EngDeleteSurface(pdev->surface);
  pdev->surface = nullptr;
  return TRUE;
}

BOOL Nothing(GfxPdev*) { return TRUE; }

BOOL EndDoc(GfxPdev* pdev) {
  pdev->state.clipPath = GfxClipPath{};
  return TRUE;
}

BOOL StartPage(GfxPdev* pdev) {
  if (!GfxWritePageStart(pdev)) return FALSE;
  GfxEngineState& state = pdev->state;
  state.flags = (state.flags & ~kDlComplexClip) | kDlNoDeviceText;
  state.lastClipUniq = 0;
  // The same four -1 values stand for "no clip" in GfxWriteClipRecord. A page that starts with a
  // trivial clip therefore finds nothing to switch off and writes no clip record.
  state.lastClipRect = RECTL{-1, -1, -1, -1};
  state.clipPath = GfxClipPath{};
  // A pen no written pen equals, so that the page's first pen is written.
  CRecordBuilder pen;
  // The last field makes the difference: GfxWritePenRecord puts 0 there, so a record ending in
  // 0xFFFFFF cannot match.
  pen.U8(kRecPen).U8(0).U16(0).U16(10).U16(1).U32(0).U32(0xFFFFFF);
  state.lastPen = pen.Get();
  CRecordBuilder brush;
  // This equals the record of a solid black brush for non-text drawing, so such a brush at the
  // start of a page is taken as already set and is not written.
  brush.U8(kRecBrush).U8(0).U8(0).U8(0).U32(0).U32(0);
  state.lastBrush = brush.Get();
  state.lastColour = 0;
  state.lastMix = 0x0D0D;
  // Detection is a latch for each page: "not yet" is set and "seen" cleared here, and
  // GfxNoteColours flips both at the first colour. With detection off, clearing "not yet" makes
  // that function return at once.
  if (state.flags & kDlDetectColour) {
    state.flags = (state.flags | kDlNoColourYet) & ~kDlColourSeen;
  } else {
    state.flags &= ~kDlNoColourYet;
  }
  if (state.flags & kDlDetectMatching) {
    state.flags = (state.flags | kDlNoMatchingYet) & ~kDlMatchingSeen;
  } else {
    state.flags &= ~kDlNoMatchingYet;
  }
  return TRUE;
}

BOOL EndPage(GfxPdev* pdev) {
  // The result is kept while the remembered records are dropped, so the state is cleared even when
  // the page end could not be written.
  const DWORD written = GfxWritePageEnd(pdev);
  pdev->state.lastPen.clear();
  pdev->state.lastBrush.clear();
  pdev->state.clipPath = GfxClipPath{};
  return written ? TRUE : FALSE;
}

GfxPdev* PdevOf(SURFOBJ* surface) { return GfxPdevOfSurface(surface); }

// The first record of a path when it is the only one.
bool SingleRecord(PATHOBJ* path, PATHDATA* data) {
  // The enumeration is rewound before and after, so a caller that finds more than one record can
  // still write the path from its beginning.
  PATHOBJ_vEnumStart(path);
  const BOOL more = PATHOBJ_bEnum(path, data);
  PATHOBJ_vEnumStart(path);
  return !more && (data->flags & PD_BEGINSUBPATH) && (data->flags & PD_ENDSUBPATH);
}

// Accepts four points of a closed figure without curves whose sides run along the axes, starting
// with either a vertical or a horizontal side. Points are 28.4 fixed point: corners (0,0),
// (0,160), (320,160), (320,0) give the rectangle 0, 0, 20, 10. A figure without width or height is
// refused and stays a path. The result is in device pixels because GfxWriteRectangles does the
// scaling.
bool IsRectangle(const PATHDATA& data, RECTL* rect) {
  if (!(data.flags & PD_CLOSEFIGURE) || (data.flags & PD_BEZIERS) || data.count != 4) return false;
  const POINTFIX* p = data.pptfx;
  const bool vertical = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
  const bool horizontal = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  if (!vertical && !horizontal) return false;
  const FIX left = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), right = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  const FIX top = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), bottom = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
  if (left == right || top == bottom) return false;
  *rect = RECTL{left >> 4, top >> 4, right >> 4, bottom >> 4};
  return true;
}

RECTL PathBounds(GfxPdev* pdev, PATHOBJ* path) {
  RECTFX fx{};
  PATHOBJ_vGetBounds(path, &fx);
  return RECTL{GfxFixToX(pdev, fx.xLeft), GfxFixToY(pdev, fx.yTop), GfxFixToX(pdev, fx.xRight),
               GfxFixToY(pdev, fx.yBottom)};
}

// The order is fixed: start with the bounds, then the points, then the end. GfxWritePathEnd writes
// the pen and brush records just before the end record, so they stand after the points.
BOOL WholePath(GfxPdev* pdev, PATHOBJ* path, MIX mix, ULONG fillMode, BRUSHOBJ* pen, XFORMOBJ* xform,
               LINEATTRS* line, BRUSHOBJ* fill) {
  if (!GfxWritePathStart(pdev, PathBounds(pdev, path), 0, mix)) return FALSE;
  if (!GfxWritePathPoints(pdev, path, false)) return FALSE;
  return GfxWritePathEnd(pdev, fillMode, pen, xform, line, fill) ? TRUE : FALSE;
}

// A pattern brush is realized first because GfxNoteColours reads its colours from the realized
// bytes. If realizing gave nothing, the colours are skipped and only colour matching is noted.
void NoteVectorBrush(GfxPdev* pdev, BRUSHOBJ* brush) {
  if (!brush) return;
  GfxRealizeIfPattern(brush);
  if (brush->iSolidColor != 0xFFFFFFFF || brush->pvRbrush) GfxNoteColours(pdev, nullptr, nullptr, brush);
  GfxNoteMatching(pdev, nullptr, brush);
}

BOOL StrokePath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush, POINTL*,
                LINEATTRS* line, MIX mix) {
  GfxPdev* pdev = PdevOf(surface);
  if (!pdev) return FALSE;
  NoteVectorBrush(pdev, brush);
  return GfxForEachClip(pdev, clip, [&](CLIPOBJ* part) -> BOOL {
    if (!GfxWriteClipRecord(pdev, part)) return FALSE;
    PATHDATA data{};
    RECTL rect{};
    // The path is examined again for each part of the clip. Two points without curves become a
    // line, an upright rectangle becomes a rectangle record with a pen and no fill, and all else
    // is written as a path.
    if (SingleRecord(path, &data)) {
      if (data.count == 2 && !(data.flags & PD_BEZIERS)) {
        return GfxWriteLine(pdev, brush, POINTL{data.pptfx[0].x >> 4, data.pptfx[0].y >> 4},
                            POINTL{data.pptfx[1].x >> 4, data.pptfx[1].y >> 4}, line, xform, mix)
                   ? TRUE
                   : FALSE;
      }
      if (IsRectangle(data, &rect)) {
        return GfxWriteRectangles(pdev, nullptr, &rect, true, mix, brush, line, xform) ? TRUE : FALSE;
      }
    }
    return WholePath(pdev, path, mix, FP_ALTERNATEMODE, brush, xform, line, nullptr);
  });
}

BOOL FillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL*, MIX mix, FLONG options) {
  GfxPdev* pdev = PdevOf(surface);
  if (!pdev) return FALSE;
  // The engine breaks the fill down itself when clipping goes by rectangles.
  if (pdev->state.flags & kDlClipByRects) return FALSE;
  NoteVectorBrush(pdev, brush);
  if (!GfxWriteClipRecord(pdev, clip)) return FALSE;
  PATHDATA data{};
  RECTL rect{};
  if (SingleRecord(path, &data) && IsRectangle(data, &rect)) {
    return GfxWriteRectangles(pdev, brush, &rect, true, mix, nullptr, nullptr, nullptr) ? TRUE : FALSE;
  }
  // Winding wins if both bits are set. GfxWritePathEnd puts 1 or 2 into its flags, and 0 adds no
  // fill mode.
  const ULONG mode = (options & FP_WINDINGMODE) ? 2 : (options & FP_ALTERNATEMODE) ? 1 : 0;
  return WholePath(pdev, path, mix, mode, nullptr, nullptr, nullptr, brush);
}

BOOL StrokeAndFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* stroke,
                       LINEATTRS* line, BRUSHOBJ* fill, POINTL*, MIX mix, FLONG options) {
  GfxPdev* pdev = PdevOf(surface);
  if (!pdev) return FALSE;
  if (pdev->state.flags & kDlClipByRects) return FALSE;
  GfxRealizeIfPattern(stroke);
  // A pattern pen travels as a brush record, and so does the fill. As only one brush is current at
  // a time, the two cannot be combined in one shape, and the call is declined before anything is
  // written.
  if (stroke && fill && GfxIsPatternBrush(stroke)) return FALSE;
  NoteVectorBrush(pdev, stroke);
  NoteVectorBrush(pdev, fill);
  if (!GfxWriteClipRecord(pdev, clip)) return FALSE;
  PATHDATA data{};
  RECTL rect{};
  if (SingleRecord(path, &data) && IsRectangle(data, &rect)) {
    return GfxWriteRectangles(pdev, fill, &rect, true, mix, stroke, line, xform) ? TRUE : FALSE;
  }
  const ULONG mode = (options & FP_WINDINGMODE) ? 2 : (options & FP_ALTERNATEMODE) ? 1 : 0;
  return WholePath(pdev, path, mix, mode, stroke, xform, line, fill);
}

BOOL LineTo(SURFOBJ* surface, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2, RECTL*, MIX mix) {
  GfxPdev* pdev = PdevOf(surface);
  if (!pdev) return FALSE;
  NoteVectorBrush(pdev, brush);
  return GfxForEachClip(pdev, clip, [&](CLIPOBJ* part) -> BOOL {
    if (!GfxWriteClipRecord(pdev, part)) return FALSE;
    // Without line attributes or a transform, GfxWritePenRecord makes a plain pen of width 1.
    return GfxWriteLine(pdev, brush, POINTL{x1, y1}, POINTL{x2, y2}, nullptr, nullptr, mix) ? TRUE : FALSE;
  });
}

BOOL EndPageSlot(GfxPdev* pdev) { return EndPage(pdev); }

// The length of a vector across the page transformed by the line
// transform, rounded up. Pen widths and dash lengths are counted across
// the page: a pen is round on paper, and where the resolution down differs
// (1440 x 720 dpi) job control gives it the height that resolution makes.
LONG TransformedLength(XFORMOBJ* xform, FLOATL value) {
  XFORML m{1, 0, 0, 1, 0, 0};
  if (xform) XFORMOBJ_iGetXform(xform, &m);
  // A length of 3 under a horizontal scale of 1.5 is 4.5 and becomes 5. Under a quarter turn eM11
  // is 0 and eM12 carries the whole scale, which is why both are taken.
  return static_cast<LONG>(std::ceil(std::hypot(value * m.eM11, value * m.eM12)));
}

// Compares the bounds first, as they rule out most differences without walking the points. After
// that the flags, the point count and the point bytes of each record must agree with the kept
// figures in order.
bool SamePath(const GfxClipPath& kept, PATHOBJ* path) {
  if (!kept.kept) return false;
  RECTFX bounds{};
  PATHOBJ_vGetBounds(path, &bounds);
  if (std::memcmp(&bounds, &kept.bounds, sizeof(bounds)) != 0) return false;
  PATHOBJ_vEnumStart(path);
  std::size_t index = 0;
  PATHDATA data{};
  BOOL more = TRUE;
  bool same = true;
  while (more && same) {
    more = PATHOBJ_bEnum(path, &data);
    // Empty records are passed over without advancing the index, so they do not count as a
    // difference.
    if (data.count == 0) continue;
    same = index < kept.figures.size() && kept.figures[index].flags == data.flags &&
           kept.figures[index].points.size() == data.count &&
           std::memcmp(kept.figures[index].points.data(), data.pptfx, data.count * sizeof(POINTFIX)) == 0;
    ++index;
  }
  // The count is checked too, since a path that ends early would otherwise match the beginning of
  // a longer kept one.
  return same && index == kept.figures.size();
}

}  // namespace

ULONG GfxFillDisplayListSlots(GfxModuleRecord* record) {
  static const std::pair<std::size_t, PFN> kSlots[] = {
      {kSlotCompletePdev, reinterpret_cast<PFN>(&CompletePdev)},
      {kSlotReleasePdev, reinterpret_cast<PFN>(&ReleasePdev)},
      {kSlotCreateSurface, reinterpret_cast<PFN>(&CreateSurface)},
      {kSlotDeleteSurface, reinterpret_cast<PFN>(&DeleteSurface)},
      {kSlotNothing, reinterpret_cast<PFN>(&Nothing)},
      {kSlotStartDoc, reinterpret_cast<PFN>(&Nothing)},
      {kSlotEndDoc, reinterpret_cast<PFN>(&EndDoc)},
      {kSlotStartPage, reinterpret_cast<PFN>(&StartPage)},
      {kSlotTextOut, reinterpret_cast<PFN>(&DlTextOut)},
      {kSlotBitBlt, reinterpret_cast<PFN>(&DlBitBlt)},
      {kSlotStretchBlt, reinterpret_cast<PFN>(&DlStretchBlt)},
      {kSlotStrokePath, reinterpret_cast<PFN>(&StrokePath)},
      {kSlotFillPath, reinterpret_cast<PFN>(&FillPath)},
      {kSlotStrokeAndFillPath, reinterpret_cast<PFN>(&StrokeAndFillPath)},
      {kSlotLineTo, reinterpret_cast<PFN>(&LineTo)},
      {kSlotCopyBits, reinterpret_cast<PFN>(&DlCopyBits)},
      {kSlotRealizeBrush, reinterpret_cast<PFN>(&DlRealizeBrush)},
      {kSlotEndPage, reinterpret_cast<PFN>(&EndPageSlot)},
      {kSlotStretchBltROP, reinterpret_cast<PFN>(&DlStretchBltROP)},
  };
  static_assert(std::size(kSlots) == 19);
  // Slots without an entry in the table end up null. The casts to PFN hide the signatures from the
  // compiler, so a changed parameter list here must be matched by hand where the slot is called.
  std::fill(std::begin(record->slots), std::end(record->slots), nullptr);
  for (const auto& [slot, function] : kSlots) record->slots[slot] = function;
  return kDisplayListExtraBytes;
}

bool GfxIsPatternBrush(BRUSHOBJ* brush) { return brush && brush->iSolidColor == 0xFFFFFFFF; }

// Asking the engine for the realized brush leads back to DlRealizeBrush. pvRbrush can still be
// null afterwards, so users of the bytes test it.
void GfxRealizeIfPattern(BRUSHOBJ* brush) {
  if (GfxIsPatternBrush(brush) && !brush->pvRbrush) BRUSHOBJ_pvGetRbrush(brush);
}

void GfxNoteMatching(GfxPdev* pdev, XLATEOBJ* xlate, BRUSHOBJ* brush) {
  if (!(pdev->state.flags & kDlNoMatchingYet)) return;
  if ((xlate && (xlate->flXlate & XO_HOST_ICM)) || (brush && (brush->flColorType & BR_HOST_ICM))) {
    pdev->state.flags = (pdev->state.flags & ~kDlNoMatchingYet) | kDlMatchingSeen;
  }
}

void GfxNoteColours(GfxPdev* pdev, SURFOBJ* source, XLATEOBJ* xlate, BRUSHOBJ* brush) {
  GfxEngineState& state = pdev->state;
  if (!(state.flags & kDlNoColourYet)) return;
  bool coloured = false;
  if (brush) {
    if (brush->iSolidColor != 0xFFFFFFFF) {
      coloured = IsColoured(brush->iSolidColor);
    } else if (const auto* realized = static_cast<const BYTE*>(brush->pvRbrush)) {
      const CByteFields r(const_cast<BYTE*>(realized));
      // Byte 2 of a realized brush tells its kind: 0 has one colour at offset 4, 2 is a hatch with
      // colours at 4 and 8, and 3 is an image whose data begins after a 16-byte head.
      if (r.U8(2) == 0) coloured = IsColoured(r.U32(4));
      if (r.U8(2) == 2) coloured = IsColoured(r.U32(4)) || IsColoured(r.U32(8));
      if (r.U8(2) == 3) {
        const CByteFields info(const_cast<BYTE*>(realized) + 16);
        const DWORD palette = info.U32(16);
        coloured = info.U16(0) != 0;
        // The palette length is in bytes and only whole entries of four are read: a length of 10
        // gives the entries at 0 and 4. The scan stops at the first colour.
        for (DWORD at = 0; !coloured && at + 4 <= palette && info.U16(2) != 3; at += 4) {
          coloured = IsColoured(info.U32(kImageInfoSize + at));
        }
      }
    }
  }
  // A source with more than one bit per pixel counts as coloured without a look at its pixels, so
  // a grey picture does too. A one-bit source is judged by its two translated colours, and without
  // a table it decides nothing.
  if (!coloured && source) {
    if (source->iBitmapFormat != BMF_1BPP) {
      coloured = true;
    } else if (xlate && (xlate->flXlate & XO_TABLE)) {
      ULONG entries[2] = {};
      const ULONG count = std::min<ULONG>(xlate->cEntries, 2);
      if (xlate->iSrcType == PAL_INDEXED && xlate->pulXlate) {
        std::copy(xlate->pulXlate, xlate->pulXlate + count, entries);
      } else {
        std::copy(xlate->pulXlate, xlate->pulXlate + count, entries);
        if (xlate->iSrcType == PAL_RGB) {
          for (ULONG& e : entries) e = SwapRedBlue(e);
        }
      }
      for (ULONG i = 0; i < count; ++i) coloured = coloured || IsColoured(entries[i]);
    }
  }
  if (coloured) state.flags = (state.flags & ~kDlNoColourYet) | kDlColourSeen;
}

// Brings the written clip into line with the wanted one and writes nothing when they already
// agree. The state holds either a rectangle, with -1 values for none, or the complex flag with a
// kept path. A return of 1 thus means that the clip is in force, not that a record was written.
DWORD GfxWriteClipRecord(GfxPdev* pdev, CLIPOBJ* clip) {
  GfxEngineState& state = pdev->state;
  const RECTL none{-1, -1, -1, -1};
  auto remembered = [&state](const RECTL& r) { return std::memcmp(&state.lastClipRect, &r, sizeof(r)) == 0; };
  DWORD ok = 1;
  if (!clip || clip->iDComplexity == DC_TRIVIAL) {
    if ((state.flags & kDlComplexClip) || !remembered(none)) {
      const BYTE record[4] = {kRecClipOff, 0, 0, 0};
      ok = GfxWrite(pdev, record, sizeof(record));
      if (ok) state.records += 1;
      state.flags &= ~kDlComplexClip;
      state.lastClipRect = none;
    }
  } else if (clip->iDComplexity == DC_RECT) {
    // The remembered rectangle holds the engine's own pixels, not the scaled ones, so the
    // comparison and the assignment below must both use rclBounds.
    if ((state.flags & kDlComplexClip) || !remembered(clip->rclBounds)) {
      RECTL r{GfxScalePixelX(pdev, clip->rclBounds.left), GfxScalePixelY(pdev, clip->rclBounds.top),
              GfxScalePixelX(pdev, clip->rclBounds.right), GfxScalePixelY(pdev, clip->rclBounds.bottom)};
      if (r.left > r.right) std::swap(r.left, r.right);
      if (r.top > r.bottom) std::swap(r.top, r.bottom);
      // One coordinate that does not fit 16 bits makes all four wide, and 0x80 in the flags tells
      // the reader so.
      const bool wide = !(Fits16(r.left) && Fits16(r.top) && Fits16(r.right) && Fits16(r.bottom));
      CRecordBuilder record;
      record.U8(kRecClipOn).U8(wide ? 0x81 : 0x01).U16(0);
      record.Coord(r.left, wide).Coord(r.top, wide).Coord(r.right, wide).Coord(r.bottom, wide);
      ok = GfxWrite(pdev, record.Data(), record.Size());
      if (ok) state.records += 1;
      state.flags &= ~kDlComplexClip;
      state.lastClipRect = clip->rclBounds;
    }
  } else if (!(state.flags & kDlClipByRects)) {
    // On the change from a simple to a complex clip the kept path is forgotten. Otherwise a path
    // equal to an earlier one would be taken as still in force after a rectangle had replaced it.
    if (!(state.flags & kDlComplexClip)) {
      state.flags |= kDlComplexClip;
      state.lastClipRect = none;
      state.lastClipUniq = 0;
      state.clipPath = GfxClipPath{};
    }
    // A clip with the same nonzero iUniq as the last is unchanged and needs no look at its path.
    // The value 0 means that the engine gives no identity, so the points are compared each time.
    if (clip->iUniq == 0 || clip->iUniq != state.lastClipUniq) {
      PATHOBJ* path = CLIPOBJ_ppoGetPath(clip);
      if (path && !SamePath(state.clipPath, path)) {
        // The clip path is sent like a drawn one with 0x40 in its start record, closed with fill
        // mode 1, and then made the clip. The && chain stops at the first failed write, and the
        // count goes up by the two records written directly here.
        ok = GfxWriteMixRecord(pdev, 0x0D0D) && GfxWritePathStart(pdev, PathBounds(pdev, path), 0x40, 0x0D0D) &&
             GfxWritePathPoints(pdev, path, true);
        const BYTE end[4] = {kRecPathEnd, 1, 0, 0};
        const BYTE on[4] = {kRecClipOn, 0, 0, 0};
        ok = ok && GfxWrite(pdev, end, sizeof(end)) && GfxWrite(pdev, on, sizeof(on));
        if (ok) state.records += 2;
      }
      // CLIPOBJ_ppoGetPath makes a new path that belongs to the caller, so it is deleted whether
      // it was written or not.
      if (path) EngDeletePath(path);
    }
  }
  state.lastClipUniq = clip ? clip->iUniq : 0xFFFFFFFF;
  return ok;
}

DWORD GfxWriteBrushRecord(GfxPdev* pdev, BRUSHOBJ* brush, bool text) {
  if (!brush) return 0;
  std::vector<BYTE> record;
  if (brush->iSolidColor != 0xFFFFFFFF) {
    CRecordBuilder solid;
    solid.U8(kRecBrush).U8(text ? 1 : 0).U8(0).U8(0).U32(SwapRedBlue(brush->iSolidColor)).U32(0);
    record = solid.Get();
  } else {
    GfxRealizeIfPattern(brush);
    const auto* realized = static_cast<const BYTE*>(brush->pvRbrush);
    if (!realized) return 0;
    // An image brush is 16 bytes of head plus the length stored at offset 12, so 200 there gives a
    // record of 216. The other kinds are 12 bytes.
    const std::size_t length = realized[2] == 3 ? 16 + LoadLE32(realized + 12) : 12;
    record.assign(realized, realized + length);
    // The text mark is set in the copy, so the realized brush stays as it was. The same brush used
    // for text and then for a shape differs in this byte and is written again.
    record[1] = text ? 1 : 0;
  }
  if (record == pdev->state.lastBrush) return 1;
  if (!GfxWrite(pdev, record.data(), record.size())) return 0;
  pdev->state.records += 1;
  pdev->state.lastBrush = std::move(record);
  return 1;
}

DWORD GfxWritePenRecord(GfxPdev* pdev, LINEATTRS* line, XFORMOBJ* xform, BRUSHOBJ* brush) {
  WORD flags = 0, mitre = 0;
  LONG width = 1;
  std::vector<DWORD> styles;
  // Widths and dashes have one number for both directions, so the smaller of the two scales is
  // used.
  const double smaller = std::min(GfxScaleX(pdev), GfxScaleY(pdev));
  const bool scaling = GfxScaling(pdev);
  if (line) {
    const bool geometric = line->fl & LA_GEOMETRIC;
    if (geometric) {
      flags |= 0x10;
      if (line->iJoin == JOIN_BEVEL) flags |= 0x1000;
      if (line->iJoin == JOIN_MITER) flags |= 0x2000;
      if (line->iEndCap == ENDCAP_SQUARE) flags |= 0x100;
      if (line->iEndCap == ENDCAP_BUTT) flags |= 0x200;
      mitre = static_cast<WORD>(line->eMiterLimit);
      // Geometric lines keep their sizes as floats in world units, so they read the e member and
      // go through the transform. Cosmetic lines read l, already in pixels.
      width = std::max<LONG>(TransformedLength(xform, line->elWidth.e), 1);
    } else {
      if (line->fl & LA_ALTERNATE) flags |= 0x08;
      width = line->elWidth.l;
    }
    if (scaling) width = static_cast<LONG>(width * smaller);
    if (line->cstyle > 0 && line->pstyle) {
      if (line->fl & LA_STARTGAP) flags |= 0x80;
      flags |= 0x07;
      if (!(line->fl & LA_ALTERNATE)) {
        // An odd pattern is written twice so that dashes and gaps alternate properly when it
        // repeats: 5, 2, 1 becomes 5, 2, 1, 5, 2, 1.
        const ULONG count = line->cstyle % 2 ? 2 * line->cstyle : line->cstyle;
        for (ULONG i = 0; i < count; ++i) {
          const FLOAT_LONG entry = line->pstyle[i % line->cstyle];
          LONG length = geometric ? TransformedLength(xform, entry.e) : entry.l;
          if (scaling) length = static_cast<LONG>(length * smaller);
          styles.push_back(static_cast<DWORD>(length));
        }
      }
    }
  }
  // A pattern pen has no single colour and gets 0 here; its pattern goes out in a separate brush
  // record.
  const DWORD colour = GfxIsPatternBrush(brush) || !brush ? 0 : SwapRedBlue(brush->iSolidColor);
  CRecordBuilder record;
  record.U8(kRecPen).U8(0).U16(flags).U16(mitre).U16(static_cast<DWORD>(width)).U32(colour).U32(0);
  // The list follows only when the low four bits are exactly 7. An alternate line with a style has
  // 0xF there and carries no lengths.
  if ((flags & 0xF) == 7) {
    record.U32(static_cast<DWORD>(styles.size()));
    for (DWORD s : styles) record.U32(s);
  }
  if (record.Get() == pdev->state.lastPen) return 1;
  if (!GfxWrite(pdev, record.Data(), record.Size())) return 0;
  pdev->state.records += 1;
  // The pen is remembered only after the write succeeded, so a failed one is tried again with the
  // next shape.
  pdev->state.lastPen = record.Get();
  return 1;
}

DWORD GfxWriteRectangles(GfxPdev* pdev, BRUSHOBJ* fill, const RECTL* rects, bool single, MIX mix, BRUSHOBJ* pen,
                         LINEATTRS* line, XFORMOBJ* xform) {
  if (!GfxWriteMixRecord(pdev, mix)) return 0;
  BYTE flags = 0;
  if (pen) {
    GfxRealizeIfPattern(pen);
    if (!GfxWritePenRecord(pdev, line, xform, pen)) return 0;
    if (GfxIsPatternBrush(pen)) {
      if (!GfxWriteBrushRecord(pdev, pen, false)) return 0;
      flags |= 0x20;
    } else {
      flags |= 0x04;
    }
  }
  if (fill) {
    if (!GfxWriteBrushRecord(pdev, fill, false)) return 0;
    flags |= 0x08;
  }
  std::vector<RECTL> list;
  // Without single, the rectangles run up to one whose four fields are all 0, so such a terminator
  // must be present. The list is a copy, and the scaling below leaves the caller's rectangles
  // alone.
  if (single) {
    list.push_back(rects[0]);
  } else {
    for (const RECTL* r = rects; r->left || r->top || r->right || r->bottom; ++r) list.push_back(*r);
  }
  bool wide = false;
  for (RECTL& r : list) {
    r = RECTL{GfxScalePixelX(pdev, r.left), GfxScalePixelY(pdev, r.top), GfxScalePixelX(pdev, r.right),
              GfxScalePixelY(pdev, r.bottom)};
    wide = wide || !(Fits16(r.left) && Fits16(r.top) && Fits16(r.right) && Fits16(r.bottom));
  }
  CRecordBuilder record;
  // The count is in points, two to a rectangle, so three rectangles give 6.
  record.U8(kRecSubPath).U8(flags | (wide ? 0x80 : 0)).U16(kSubPathRectangles).U32(2 * static_cast<DWORD>(list.size()));
  for (const RECTL& r : list) record.Coord(r.left, wide).Coord(r.top, wide).Coord(r.right, wide).Coord(r.bottom, wide);
  if (!GfxWrite(pdev, record.Data(), record.Size())) return 0;
  pdev->state.records += 1;
  return 1;
}

DWORD GfxWriteLine(GfxPdev* pdev, BRUSHOBJ* pen, POINTL from, POINTL to, LINEATTRS* line, XFORMOBJ* xform, MIX mix) {
  GfxRealizeIfPattern(pen);
  if (!GfxWritePenRecord(pdev, line, xform, pen)) return 0;
  const bool pattern = GfxIsPatternBrush(pen);
  if (pattern && !GfxWriteBrushRecord(pdev, pen, false)) return 0;
  if (!GfxWriteMixRecord(pdev, mix)) return 0;
  const LONG points[] = {GfxScalePixelX(pdev, from.x), GfxScalePixelY(pdev, from.y), GfxScalePixelX(pdev, to.x),
                         GfxScalePixelY(pdev, to.y)};
  bool wide = false;
  for (LONG v : points) wide = wide || !Fits16(v);
  CRecordBuilder record;
  record.U8(kRecSubPath).U8((pattern ? 0x20 : 0x04) | (wide ? 0x80 : 0)).U16(kSubPathPolyline).U32(2);
  for (LONG v : points) record.Coord(v, wide);
  if (!GfxWrite(pdev, record.Data(), record.Size())) return 0;
  pdev->state.records += 1;
  return 1;
}

DWORD GfxWritePathEnd(GfxPdev* pdev, ULONG fillMode, BRUSHOBJ* pen, XFORMOBJ* xform, LINEATTRS* line,
                      BRUSHOBJ* fill) {
  BYTE flags = (fillMode == 1 || fillMode == 2) ? static_cast<BYTE>(fillMode) : 0;
  if (pen) {
    GfxRealizeIfPattern(pen);
    if (!GfxWritePenRecord(pdev, line, xform, pen)) return 0;
    if (!GfxIsPatternBrush(pen)) flags |= 0x04;
  }
  // There is room for one brush: the fill takes it, and a pattern pen gets it only when nothing is
  // filled. Winding fill with a solid pen and a fill brush ends as 2 + 4 + 8 = 0x0E.
  if (fill) {
    if (!GfxWriteBrushRecord(pdev, fill, false)) return 0;
    flags |= 0x08;
  } else if (pen && GfxIsPatternBrush(pen)) {
    if (!GfxWriteBrushRecord(pdev, pen, false)) return 0;
    flags |= 0x20;
  }
  const BYTE record[4] = {kRecPathEnd, flags, 0, 0};
  if (!GfxWrite(pdev, record, sizeof(record))) return 0;
  pdev->state.records += 1;
  return 1;
}

// Stores the brush in the form of its spool record, so GfxWriteBrushRecord can copy it nearly
// unchanged. The memory comes from BRUSHOBJ_pvAllocRbrush and belongs to the engine along with the
// brush.
BOOL DlRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ* xlate, ULONG hatch) {
  GfxPdev* pdev = GfxPdevOfSurface(target);
  if (!pdev) return FALSE;
  // A request to dither a solid colour has the top bit set and is negative as a LONG. It succeeds
  // without allocating a realized brush.
  if (static_cast<LONG>(hatch) < 0) return TRUE;
  if (hatch < HS_DDI_MAX) {
    DWORD c1 = 0, c0 = 0;
    const ULONG* table = xlate ? xlate->pulXlate : nullptr;
    // RGB entries only lose their top byte, while those of source type 0 have red and blue
    // swapped. With too short a table or another type both colours stay 0.
    if (table && xlate->cEntries >= 2 && xlate->iSrcType == PAL_RGB) {
      c1 = table[1] & 0xFFFFFF;
      c0 = table[0] & 0xFFFFFF;
    } else if (table && xlate->cEntries >= 2 && xlate->iSrcType == 0) {
      c1 = SwapRedBlue(table[1]);
      c0 = SwapRedBlue(table[0]);
    }
    auto* out = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(brush, 12));
    if (!out) return FALSE;
    CRecordBuilder record;
    record.U8(kRecBrush).U8(0).U8(2).U8(hatch).U32(c1).U32(c0);
    std::memcpy(out, record.Data(), 12);
    return TRUE;
  }
  if (!pattern) return FALSE;
  // Patterns travel as squares of 8, 16 or 32 pixels.
  const SIZEL size = pattern->sizlBitmap;
  const bool square = size.cx == size.cy && (size.cx == 8 || size.cx == 16 || size.cx == 32);
  SURFOBJ* source = pattern;
  HSURF scratch = nullptr;
  EngXlate identity{};
  XLATEOBJ* sourceXlate = xlate;
  if (!square) {
    const LONG larger = std::max(size.cx, size.cy);
    // The side is the next size that holds the larger edge, up to 32: a 12 by 5 pattern gets 16,
    // and one of 40 by 40 still gets 32.
    const LONG side = larger <= 8 ? 8 : larger <= 16 ? 16 : 32;
    scratch = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{side, side}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
    if (!scratch) return FALSE;
    source = EngLockSurface(scratch);
    RECTL all{0, 0, side, side};
    POINTL origin{0, 0};
    // 0xF0F0 is a plain pattern copy, so the brush itself paints the square and a small pattern
    // repeats from the corner.
    if (!EngBitBlt(source, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, brush, &origin, 0xF0F0)) {
      EngDeleteSurface(scratch);
      return FALSE;
    }
    // The scratch bitmap has 24 bits per pixel, so the translation made for the pattern's own
    // format no longer fits and a trivial one takes its place.
    identity.flXlate = XO_TRIVIAL;
    sourceXlate = &identity;
  }
  GfxImagePart part;
  const bool built = GfxBuildImagePart(source, sourceXlate, nullptr, false, false, false, &part);
  // The image part has its own bytes by now, so the scratch goes before the result is tested and
  // both outcomes release it.
  if (scratch) EngDeleteSurface(scratch);
  if (!built) return FALSE;
  auto* out = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(brush, static_cast<ULONG>(16 + part.bytes.size())));
  if (!out) return FALSE;
  CRecordBuilder head;
  // The head is exactly 16 bytes with the image length at offset 12, where GfxWriteBrushRecord
  // reads it; the image follows at 16, where GfxNoteColours looks for it.
  head.U8(kRecBrush).U8(0).U8(3).U8(0).U32(0).U32(0).U32(static_cast<DWORD>(part.bytes.size()));
  std::memcpy(out, head.Data(), 16);
  std::memcpy(out + 16, part.bytes.data(), part.bytes.size());
  return TRUE;
}
