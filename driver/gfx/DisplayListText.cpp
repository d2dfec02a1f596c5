// Text as the glyphs the engine rasterises: glyph bitmaps in the text
// colour, or filled glyph outlines when the job is scaled; opaque
// backgrounds and underline bars as rectangles.

#include <vector>

#include "driver/gfx/DisplayList.h"
#include "driver/gfx/RecordBuilder.h"
#include "driver/gfx/SpoolRecords.h"
#include "platform/base/types/WinError.h"
#include "platform/print/engine/EngServices.h"

namespace {

// Takes the engine's glyph array whole if the string has one, otherwise gathers it batch by batch.
// The batch that ends the enumeration can still hold glyphs, so it is added before the loop tests
// for more. The copy lets callers go back to the first glyph.
std::vector<GLYPHPOS> Glyphs(STROBJ* string) {
  std::vector<GLYPHPOS> glyphs;
  if (string->pgp) return std::vector<GLYPHPOS>(string->pgp, string->pgp + string->cGlyphs);
  STROBJ_vEnumStart(string);
  BOOL more = TRUE;
  while (more) {
    ULONG count = 0;
    GLYPHPOS* batch = nullptr;
    more = STROBJ_bEnum(string, &count, &batch);
    if (batch) glyphs.insert(glyphs.end(), batch, batch + count);
  }
  return glyphs;
}

// Writes each glyph as a bitmap record that carries its own position and colour, so no brush
// record is needed. A glyph the engine can't supply ends the string with 0, after the earlier
// glyphs have been written.
DWORD WriteBitmaps(GfxPdev* pdev, STROBJ* string, FONTOBJ* font, BRUSHOBJ* foreground) {
  const std::vector<GLYPHPOS> glyphs = Glyphs(string);
  const bool fixed = string->ulCharInc != 0 && (string->flAccel & SO_FLAG_DEFAULT_PLACEMENT);
  // A brush without a solid colour has 0xFFFFFFFF here, and its glyphs are written with colour 0.
  const DWORD colour = foreground && foreground->iSolidColor != 0xFFFFFFFF ? SwapRedBlue(foreground->iSolidColor) : 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    POINTL origin = glyphs[i].ptl;
    // With a constant advance the positions are computed from the first glyph: from x = 100 with
    // an advance of 12, glyph 3 stands at 136.
    if (fixed && i > 0) {
      origin = glyphs[0].ptl;
      const LONG step = static_cast<LONG>(string->ulCharInc * i);
      if (string->flAccel & SO_VERTICAL) {
        origin.y += step;
      } else {
        origin.x += step;
      }
    }
    HGLYPH handle = glyphs[i].hg;
    GLYPHDATA* data = nullptr;
    if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &handle, reinterpret_cast<void**>(&data)) != 1 || !data ||
        !data->gdf.pgb) {
      return 0;
    }
    const GLYPHBITS* bits = data->gdf.pgb;
    // The bitmap's own origin is its offset from the glyph's position, so both are added.
    if (!GfxWriteGlyphBitmap(pdev, origin.x + bits->ptlOrigin.x, origin.y + bits->ptlOrigin.y, colour, bits)) {
      return 0;
    }
  }
  return 1;
}

// Writes one glyph as a filled path: start, sub-paths, brush, end. A glyph with zero bounds, such
// as a space, counts as written, so that it doesn't stop the string.
DWORD WriteOutline(GfxPdev* pdev, PATHOBJ* outline, POINTL origin, FONTOBJ* font, BRUSHOBJ* foreground, MIX mix) {
  RECTFX fx{};
  PATHOBJ_vGetBounds(outline, &fx);
  if (fx.xLeft == 0 && fx.yTop == 0 && fx.xRight == 0 && fx.yBottom == 0) return 1;  // an empty glyph
  // Outline points are relative to the glyph in 28.4 fixed point, so the pixel position is
  // multiplied by 16 (100 becomes 1600) and added before scaling.
  const FIX dx = origin.x * 16, dy = origin.y * 16;
  const RECTL bounds{GfxFixToX(pdev, fx.xLeft + dx), GfxFixToY(pdev, fx.yTop + dy), GfxFixToX(pdev, fx.xRight + dx),
                     GfxFixToY(pdev, fx.yBottom + dy)};
  const bool wide = !(Fits16(bounds.left) && Fits16(bounds.top) && Fits16(bounds.right) && Fits16(bounds.bottom));
  if (!GfxWritePathStart(pdev, bounds, 0x20, mix)) return 0;
  PATHOBJ_vEnumStart(outline);
  PATHDATA data{};
  BOOL more = TRUE;
  while (more) {
    more = PATHOBJ_bEnum(outline, &data);
    // An empty batch gets no record, but the loop still goes on if the engine has more.
    if (data.count == 0) continue;
    // Each batch becomes one record, so a long figure can span several; the begin and end bits
    // tell where it starts and stops. A closed figure in a single batch gets 0x13, or 0x93 with
    // wide coordinates.
    BYTE flags = wide ? 0x80 : 0;
    if (data.flags & PD_BEGINSUBPATH) flags |= 0x01;
    if (data.flags & PD_ENDSUBPATH) flags |= 0x02;
    if (data.flags & PD_CLOSEFIGURE) flags |= 0x10;
    CRecordBuilder record;
    record.U8(kRecSubPath).U8(flags).U16((data.flags & PD_BEZIERS) ? kSubPathBezier : kSubPathPolyline).U32(data.count);
    for (ULONG i = 0; i < data.count; ++i) {
      record.Coord(GfxFixToX(pdev, data.pptfx[i].x + dx), wide).Coord(GfxFixToY(pdev, data.pptfx[i].y + dy), wide);
    }
    if (!GfxWrite(pdev, record.Data(), record.Size())) return 0;
    pdev->state.records += 1;
  }
  if (!GfxWriteBrushRecord(pdev, foreground, true)) return 0;
  // Stroke fonts deliver lines rather than closed shapes, so their path ends with a different mode
  // byte.
  const bool strokes = FONTOBJ_pifi(font)->flInfo & FM_INFO_RETURNS_STROKES;
  const BYTE end[4] = {kRecPathEnd, static_cast<BYTE>(strokes ? 0x22 : 0x0A), 0, 0};
  if (!GfxWrite(pdev, end, sizeof(end))) return 0;
  pdev->state.records += 1;
  return 1;
}

DWORD WriteOutlines(GfxPdev* pdev, STROBJ* string, FONTOBJ* font, BRUSHOBJ* foreground, MIX mix) {
  const std::vector<GLYPHPOS> glyphs = Glyphs(string);
  POINTL previous{};
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    POINTL origin = glyphs[i].ptl;
    // Here the advance is added to the previous position, so that must be updated for every glyph,
    // the first included: 100, 112, 124 for an advance of 12.
    if (string->ulCharInc != 0 && i > 0) {
      origin = previous;
      if (string->flAccel & SO_HORIZONTAL) origin.x += static_cast<LONG>(string->ulCharInc);
      if (string->flAccel & SO_VERTICAL) origin.y += static_cast<LONG>(string->ulCharInc);
    }
    previous = origin;
    HGLYPH handle = glyphs[i].hg;
    GLYPHDATA* data = nullptr;
    if (FONTOBJ_cGetGlyphs(font, FO_PATHOBJ, 1, &handle, reinterpret_cast<void**>(&data)) != 1 || !data ||
        !data->gdf.ppo) {
      return 0;
    }
    if (!WriteOutline(pdev, data->gdf.ppo, origin, font, foreground, mix)) return 0;
  }
  return 1;
}

// A brush without a solid colour counts as coloured, and so does grey; only pure black, pure white
// and a missing brush don't.
bool Coloured(BRUSHOBJ* brush) { return brush && (brush->iSolidColor == 0xFFFFFFFF || IsColoured(brush->iSolidColor)); }

}  // namespace

BOOL DlTextOut(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra, RECTL* opaque,
               BRUSHOBJ* foreground, BRUSHOBJ* background, POINTL*, MIX mix) {
  GfxPdev* pdev = GfxPdevOfSurface(surface);
  if (!pdev) return FALSE;
  GfxRealizeIfPattern(foreground);
  GfxRealizeIfPattern(background);
  if (pdev->state.flags & kDlNoColourYet) {
    // The background counts only if an opaque rectangle will paint with it. Once colour is found
    // the flag is exchanged, so later text skips this check.
    if (Coloured(foreground) || (opaque && Coloured(background))) {
      pdev->state.flags = (pdev->state.flags & ~kDlNoColourYet) | kDlColourSeen;
    } else if (foreground && foreground->pvRbrush) {
      GfxNoteColours(pdev, nullptr, nullptr, foreground);
    } else if (background && background->pvRbrush) {
      GfxNoteColours(pdev, nullptr, nullptr, background);
    }
  }
  // The order is the painting order: clip, background, glyphs, then the bars on top. The opaque
  // area is a single rectangle, while the extra ones are a list.
  return GfxForEachClip(pdev, clip, [&](CLIPOBJ* part) -> BOOL {
    if (!GfxWriteClipRecord(pdev, part)) return FALSE;
    if (opaque && !GfxWriteRectangles(pdev, background, opaque, true, mix, nullptr, nullptr, nullptr)) return FALSE;
    const DWORD glyphs = GfxScaling(pdev) ? WriteOutlines(pdev, string, font, foreground, mix)
                                          : WriteBitmaps(pdev, string, font, foreground);
    if (!glyphs) return FALSE;
    if (extra && !GfxWriteRectangles(pdev, foreground, extra, false, mix, nullptr, nullptr, nullptr)) return FALSE;
    return TRUE;
  });
}
