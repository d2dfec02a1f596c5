// Drawing a disc-label text part: a shadow pass, then the text, each in a
// solid colour or hatch (or, for gradations and pictures, a filled union of
// the characters, RodurevTextFills.cpp) and outlined. Plain coloured text
// goes out with TextOutA in a font whose escapement carries the turn;
// mirrored, hatched, outlined and deformed text goes out as the characters'
// glyph outlines drawn as Bezier paths.

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/dc/DevicePixels.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/text/glyphs/LayFont.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "app/text/glyphs/TextContext.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// The underline bar is this part of the line height thick.
constexpr double kUnderlineThickness = 0.06;

}  // namespace

// Numbers outside 1 to 5, 0 among them, give horizontal lines.
int HatchStyle(DWORD hatch) {
  switch (hatch) {
    case 1: return HS_VERTICAL;
    case 2: return HS_BDIAGONAL;
    case 3: return HS_FDIAGONAL;
    case 4: return HS_CROSS;
    case 5: return HS_DIAGCROSS;
    default: return HS_HORIZONTAL;
  }
}

// The centre is relative to the frame's left top, not to the page. Code that uses it either adds
// the frame's position to the centre first or adds it to the points after turning and mirroring.
TEXT_TRANSFORM CRodurevTextParts::PassTransform() const {
  const DRECT f = FrameRect();
  return {(f.right - f.left) / 2, (f.bottom - f.top) / 2, DegreesToRadians(m_dAngle), m_wMirror};
}

// Tells whether TextOut is ruled out for a pass. A font's escapement can turn characters but not
// mirror them, and the outline belongs to the text pass alone, so the shadow looks just at its own
// fill.
int CRodurevTextParts::UsesGlyphOutlines(int shadow) const {
  if (m_wMirror & (kMirrorX | kMirrorY)) return 1;
  if (shadow) return m_style.shadowFill.kind == TEXTFILL::kHatch ? 1 : 0;
  return m_style.fill.kind == TEXTFILL::kHatch || m_style.outlineOn ? 1 : 0;
}

void CRodurevTextParts::Draw(CDC* dc, CVwEventDefine* sink) {
  if (m_nPoints != 2) return;
  const int saved = dc->SaveDC();
  const bool printer = IsPrinterContext(dc);
  // Fitting is left to a context that is not a printer; while printing, the flag stays set for the
  // next screen draw.
  if (!printer && m_bNeedsFit) {
    AutoSizeFrame(dc);
    m_bNeedsFit = FALSE;
  }
  // The passes read their colours from m_style, so for a printer the corrected colours are put
  // there for the time of the drawing and the kept ones are written back afterwards. A return
  // added between the two loops would leave the printer colours in the part. Gradation stops are
  // not in this list; FillRegionUnion gives the gamma to its drawing context instead.
  COLORREF* colours[5] = {&m_style.fill.faceColor, &m_style.fill.backColor, &m_style.outlineColor,
                          &m_style.shadowFill.faceColor, &m_style.shadowFill.backColor};
  COLORREF kept[5];
  for (int i = 0; i < 5; ++i) {
    kept[i] = *colours[i];
    if (printer) *colours[i] = ApplyPrintGamma(*colours[i]);
  }
  // FillRegionUnion hands these flags on to its drawing context. They hold for this draw alone and
  // are cleared at the end.
  m_dwDrawFlags = sink != nullptr ? static_cast<DWORD>(sink->m_nState) : 0;
  // The shadow goes first so that the text covers it.
  DrawPass(dc, 1);
  DrawPass(dc, 0);
  dc->RestoreDC(saved);
  for (int i = 0; i < 5; ++i) *colours[i] = kept[i];
  m_dwDrawFlags = 0;
}

void CRodurevTextParts::DrawPass(CDC* dc, int shadow) {
  if (shadow && !m_style.shadowOn) return;
  const TEXT_TRANSFORM t = PassTransform();
  const WORD kind = PassFill(shadow).kind;
  if (kind == TEXTFILL::kSolid || kind == TEXTFILL::kHatch) {
    DrawCharacters(dc, shadow, 0, t);
    return;
  }
  // Gradations and pictures take two steps: the united characters are filled first, then their
  // outlines are drawn on top. For a shadow the second step returns at once, as a shadow has no
  // outline.
  FillCharacters(dc, shadow, t);
  DrawCharacters(dc, shadow, 1, t);
}

void CRodurevTextParts::DrawCharacters(CDC* dc, int shadow, int outlineOnly, const TEXT_TRANSFORM& t) {
  if (outlineOnly && (!m_style.outlineOn || shadow)) return;
  // Drawing just the outline needs glyph paths whatever the fill is. The envelope mode takes no
  // such flag because it draws paths in both cases.
  const int pathFlag = outlineOnly || UsesGlyphOutlines(shadow);
  switch (m_layout.mode) {
    case TEXTLAYOUT::kStraight: DrawStraightText(dc, pathFlag, shadow, outlineOnly, t); break;
    case TEXTLAYOUT::kArc: DrawArcText(dc, pathFlag, shadow, outlineOnly, t); break;
    case TEXTLAYOUT::kEnvelope: DrawEnvelopeText(dc, shadow, outlineOnly, t); break;
    default: break;
  }
}

void CRodurevTextParts::FillCharacters(CDC* dc, int shadow, const TEXT_TRANSFORM& t) {
  switch (m_layout.mode) {
    case TEXTLAYOUT::kStraight: FillStraightText(dc, shadow, t); break;
    case TEXTLAYOUT::kArc: FillArcText(dc, shadow, t); break;
    case TEXTLAYOUT::kEnvelope: FillEnvelopeText(dc, shadow, t); break;
    default: break;
  }
}

// Sets colours, pen and brush for a pass and keeps the old ones in saved. The new pen and brush
// live in saved as well, so it must outlast their use, and RestoreDrawingObjects has to run before
// it goes out of scope.
void CRodurevTextParts::SelectDrawingObjects(SavedObjects* saved, CDC* dc, int opaque, int shadow, int outlineOnly) {
  const TEXTFILL& fill = PassFill(shadow);
  saved->textColor = dc->SetTextColor(fill.faceColor);
  saved->backColor = dc->SetBkColor(fill.backColor);
  // Path drawing asks for an opaque background so that the gaps of a hatch brush take the back
  // colour. With TextOut the same mode would paint the whole character cell, so it stays
  // transparent there.
  saved->backMode = dc->SetBkMode(opaque ? OPAQUE : TRANSPARENT);
  CGdiObject* pen = nullptr;
  if (!shadow && m_style.outlineOn) {
    // The outline width is in tenths of a millimetre.
    saved->pen.CreatePen(PS_SOLID, RoundHalfAway(m_style.OutlineWidth() / 254.0 * m_dScale), m_style.outlineColor);
    pen = &saved->pen;
  }
  saved->oldPen = pen != nullptr ? dc->SelectObject(pen) : dc->SelectStockObject(NULL_PEN);
  CGdiObject* brush = nullptr;
  if (!outlineOnly) {
    if (fill.kind == TEXTFILL::kSolid) {
      saved->brush.CreateSolidBrush(fill.faceColor);
      brush = &saved->brush;
    } else if (fill.kind == TEXTFILL::kHatch) {
      saved->brush.CreateHatchBrush(HatchStyle(fill.hatch), fill.faceColor);
      brush = &saved->brush;
    }
  }
  // With the null brush, StrokeAndFillPath leaves the inside of a character alone. That is what
  // the outline step over a gradation or picture relies on.
  saved->oldBrush = brush != nullptr ? dc->SelectObject(brush) : dc->SelectStockObject(NULL_BRUSH);
}

void CRodurevTextParts::RestoreDrawingObjects(SavedObjects* saved, CDC* dc) {
  if (saved->oldPen != nullptr) dc->SelectObject(saved->oldPen);
  if (saved->oldBrush != nullptr) dc->SelectObject(saved->oldBrush);
  dc->SetTextColor(saved->textColor);
  dc->SetBkColor(saved->backColor);
  dc->SetBkMode(saved->backMode);
}

// Narrows the clip to the frame, widened by the effect margins and then turned and mirrored. The
// narrowed clip stays in the context, so callers enclose this in SaveDC and RestoreDC.
void CRodurevTextParts::StraightClip(CDC* dc, const TEXT_TRANSFORM& t) {
  const DRECT f = FrameRect();
  DRECT box = f;
  InflateByEffectMargins(dc, &box);
  DPOINT corners[4];
  DRectToCorners(box.left, box.top, box.right, box.bottom, corners);
  const DPOINT c{f.left + t.cx, f.top + t.cy};
  if (t.angle != 0) RotateDPoints(t.angle, c.x, c.y, corners, 4);
  POINT polygon[4];
  for (int i = 0; i < 4; ++i) {
    // The turn comes before the mirror, the same order as for the underline and the envelope
    // curves. With the centre at 50, a corner at 20 goes to 80.
    if (t.mirror & kMirrorX) corners[i].x = 2 * c.x - corners[i].x;
    if (t.mirror & kMirrorY) corners[i].y = 2 * c.y - corners[i].y;
    polygon[i] = {TruncateToInt(corners[i].x), TruncateToInt(corners[i].y)};
  }
  // Clip regions are measured in device units, unlike the logical coordinates used so far.
  dc->LPtoDP(polygon, 4);
  CRgn clip;
  if (clip.CreatePolygonRgn(polygon, 4, ALTERNATE)) ExtSelectClipRgn(dc->GetSafeHdc(), clip, RGN_AND);
}

// Adds a character's curves to the path the caller has opened with BeginPath. The turn is already
// in the origin and in the selected font, so just scaling, mirroring and moving to the frame's
// place are left. Returns false, with nothing added, when there is no glyph block.
bool CRodurevTextParts::AddGlyphPath(CDC* dc, UINT code, DPOINT origin, const TEXT_TRANSFORM& t) {
  CLayFont layFont;
  HGLOBAL block = layFont.GetGlyphPolyBezier({dc, code, 0, 0});
  if (block == nullptr) return false;
  const DPOINT scale = LogicalPerDevicePixel(dc);
  const POINT o{RoundHalfAway(origin.x), RoundHalfAway(origin.y)};
  const DRECT f = FrameRect();
  const POINT leftTop{RoundHalfAway(f.left), RoundHalfAway(f.top)};
  std::vector<POINT> page;
  ForEachPolyBezier(static_cast<const BYTE*>(GlobalLock(block)), GlobalSize(block), [&](const POINT* pts, int n) {
    page.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      // The glyph's y grows upwards from its origin.
      double x = RoundHalfAway(pts[i].x * scale.x) + o.x;
      double y = RoundHalfAway(-pts[i].y * scale.y) + o.y;
      // The mirror must come before the frame's left top is added, because t.cx and t.cy are
      // relative to the frame.
      if (t.mirror & kMirrorX) x = RoundHalfAway(2 * t.cx - x);
      if (t.mirror & kMirrorY) y = RoundHalfAway(2 * t.cy - y);
      page[i] = {static_cast<LONG>(x) + leftTop.x, static_cast<LONG>(y) + leftTop.y};
    }
    dc->PolyBezier(page.data(), n);
  });
  // The block belongs to this method once it has been returned, so it is unlocked and freed here.
  GlobalUnlock(block);
  GlobalFree(block);
  return true;
}

void CRodurevTextParts::FillGlyphPath(CDC* dc, UINT code, DPOINT origin, const TEXT_TRANSFORM& t) {
  dc->BeginPath();
  const bool added = AddGlyphPath(dc, code, origin, t);
  dc->EndPath();
  if (added) dc->StrokeAndFillPath();
  // StrokeAndFillPath uses up the path; without a glyph this call discards what BeginPath started.
  dc->AbortPath();
}

// Builds the underline bar relative to the frame, then turns, mirrors and moves it. The origin is
// asked for without a transform, since the bar is turned as a whole here. Returns false for a line
// of no width or height.
bool CRodurevTextParts::UnderlinePolygon(CDC* dc, int line, int pathFlag, const TEXT_TRANSFORM& t, POINT out[4]) {
  TEXTMETRICA tm{};
  dc->GetTextMetrics(&tm);
  const DPOINT origin = GetCharacterOrigin(dc, line, 0, pathFlag, 0, nullptr, 0);
  const TEXT_LINE& l = MeasureArea(dc).LineAt(line);
  // A path origin lies on the baseline, a TextOut origin at the top of the cell. With an ascent of
  // 80 and a descent of 20 the distances are 10 and (100 + 80) / 2 = 90, so both put the bar half
  // a descent below the baseline.
  const double half = pathFlag ? tm.tmDescent / 2.0 : (tm.tmHeight + tm.tmAscent) / 2.0;
  const double thickness = kUnderlineThickness * m_work.LineAt(line).height;
  if (l.width == 0 || thickness == 0) return false;
  DRECT bar{};
  if (IsHorizontal()) {
    const double top = origin.y + half;
    bar = {l.offset, top, l.offset + l.width, top + thickness};
  } else {
    const double right = origin.x - half;
    bar = {right - thickness, l.offset, right, l.offset + l.width};
  }
  const DRECT f = FrameRect();
  const DPOINT c{t.cx, t.cy};
  const double degrees = std::round(t.angle * 180 / kPi);
  // At a multiple of 90 degrees the bar stays parallel to the axes and two opposite corners
  // describe it. The rounding above removes the noise left by the conversion from radians.
  if (std::fmod(degrees, 90) == 0) {
    DPOINT corners[2] = {{bar.left, bar.top}, {bar.right, bar.bottom}};
    if (t.angle != 0) RotateDPoints(t.angle, c.x, c.y, corners, 2);
    for (DPOINT& p : corners) {
      if (t.mirror & kMirrorX) p.x = 2 * c.x - p.x;
      if (t.mirror & kMirrorY) p.y = 2 * c.y - p.y;
    }
    DRECT r{corners[0].x + f.left, corners[0].y + f.top, corners[1].x + f.left, corners[1].y + f.top};
    NormalizeDRect(&r);
    // Thin bars stay visible: at least two device pixels each way.
    SIZE size{RoundHalfAway(r.right - r.left), RoundHalfAway(r.bottom - r.top)};
    dc->LPtoDP(&size);
    SIZE least{std::max<LONG>(std::abs(size.cx), 2), std::max<LONG>(std::abs(size.cy), 2)};
    if (least.cx != std::abs(size.cx) || least.cy != std::abs(size.cy)) {
      // The least size is brought back to logical units, and the bar grows to the right and
      // downwards from its left top.
      dc->DPtoLP(&least);
      r.right = std::max(r.right, r.left + std::abs(least.cx));
      r.bottom = std::max(r.bottom, r.top + std::abs(least.cy));
    }
    DPOINT c4[4];
    DRectToCorners(r.left, r.top, r.right, r.bottom, c4);
    for (int i = 0; i < 4; ++i) out[i] = {RoundHalfAway(c4[i].x), RoundHalfAway(c4[i].y)};
    return true;
  }
  DPOINT c4[4];
  DRectToCorners(bar.left, bar.top, bar.right, bar.bottom, c4);
  // A slanted bar needs its four corners turned singly and gets no minimum thickness.
  RotateDPoints(t.angle, c.x, c.y, c4, 4);
  for (int i = 0; i < 4; ++i) {
    if (t.mirror & kMirrorX) c4[i].x = 2 * c.x - c4[i].x;
    if (t.mirror & kMirrorY) c4[i].y = 2 * c.y - c4[i].y;
    out[i] = {RoundHalfAway(c4[i].x + f.left), RoundHalfAway(c4[i].y + f.top)};
  }
  return true;
}

void CRodurevTextParts::DrawUnderline(CDC* dc, int line, int pathFlag, const TEXT_TRANSFORM& t) {
  POINT polygon[4];
  if (!UnderlinePolygon(dc, line, pathFlag, t, polygon)) return;
  CPen pen;
  pen.CreatePen(PS_SOLID, 0, m_style.fill.faceColor);
  CBrush brush;
  brush.CreateSolidBrush(m_style.fill.faceColor);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->Polygon(polygon, 4);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

// Lays the lines out with an upright font and then draws them with a font turned by the part's
// angle. The layout is left in m_work, which the loops below read, so it has to come first.
void CRodurevTextParts::DrawStraightText(CDC* dc, int pathFlag, int shadow, int outlineOnly,
                                         const TEXT_TRANSFORM& t) {
  const int saved = dc->SaveDC();
  SavedObjects objects;
  SelectDrawingObjects(&objects, dc, pathFlag, shadow, outlineOnly);
  {
    CFont upright;
    CreateTextFont(dc, &upright, 0);
    CSelectedFont selected(dc, &upright);
    LayoutText(dc, 0, 0);
  }
  CFont font;
  CreateTextFont(dc, &font, m_dAngle);
  {
    CSelectedFont selected(dc, &font);
    StraightClip(dc, t);
    const DRECT f = FrameRect();
    for (int line = 0; line < m_work.lineCount; ++line) {
      const int n = CountLineCharacters(line);
      for (int k = 0; k < n; ++k) {
        UINT code = 0;
        BYTE bytes[2];
        const int count = GetCharacterCode(line, k, &code, bytes);
        const DPOINT o = GetCharacterOrigin(dc, line, k, pathFlag, shadow, &t, 0);
        if (pathFlag) {
          FillGlyphPath(dc, code, o, t);
        } else {
          // The count from GetCharacterCode is passed along, so the bytes need no terminator.
          dc->TextOut(RoundHalfAway(o.x + f.left), RoundHalfAway(o.y + f.top), reinterpret_cast<LPCSTR>(bytes),
                      count);
        }
      }
      // In the outline step the bar is left out: FillStraightText has already added it to the
      // filled union.
      if (!shadow && !outlineOnly && (m_style.styleBits & TEXTSTYLE::kUnderline))
        DrawUnderline(dc, line, pathFlag, t);
    }
  }
  RestoreDrawingObjects(&objects, dc);
  dc->RestoreDC(saved);
}

void CRodurevTextParts::DrawArcText(CDC* dc, int pathFlag, int shadow, int outlineOnly, const TEXT_TRANSFORM& t) {
  {
    CFont upright;
    CreateTextFont(dc, &upright, 0);
    CSelectedFont selected(dc, &upright);
    const SHORT spacing = m_format.charSpacing;
    // Justified text is laid out without extra spacing. The user's value is put back right after
    // the layout, so the part's format does not change.
    if (m_format.alignment == TEXTFORMAT::kJustified) m_format.charSpacing = 0;
    LayoutText(dc, 1, 0);
    m_format.charSpacing = spacing;
  }
  const int saved = dc->SaveDC();
  ClipToArcSector(dc);
  SavedObjects objects;
  SelectDrawingObjects(&objects, dc, pathFlag, shadow, outlineOnly);
  const DRECT f = FrameRect();
  const int n = CountLineCharacters(0);
  for (int k = 0; k < n; ++k) {
    double turn = 0;
    const DPOINT o = GetArcCharacterPosition(dc, 0, k, pathFlag, shadow, &t, &turn);
    // Both coordinates at kOffBand mark a character that has no place on the band.
    if (o.x == kOffBand && o.y == kOffBand) continue;
    UINT code = 0;
    BYTE bytes[2];
    const int count = GetCharacterCode(0, k, &code, bytes);
    CFont font;
    // The turn along the arc is in radians and is added to the part's angle: 350 degrees and a
    // turn of 30 make 380, normalized to 20.
    CreateTextFont(dc, &font, NormalizeDegrees(m_dAngle + turn * 180 / kPi));
    CSelectedFont selected(dc, &font);
    if (pathFlag) {
      FillGlyphPath(dc, code, o, t);
    } else {
      dc->TextOut(RoundHalfAway(o.x + f.left), RoundHalfAway(o.y + f.top), reinterpret_cast<LPCSTR>(bytes), count);
    }
  }
  RestoreDrawingObjects(&objects, dc);
  dc->RestoreDC(saved);
}

// Adds a deformed character to the open path. The curves in the record already carry the turn and
// the mirror, so the points need just the frame's left top, and the list is freed here.
bool CRodurevTextParts::AddEnvelopeGlyphPath(CDC* dc, ENVELOPE_RECORD* record) {
  HGLOBAL list = CHenkeiPrc::GlyphToEnvelopeCurves(*record);
  if (list == nullptr) return false;
  const DRECT f = FrameRect();
  const POINT leftTop{RoundHalfAway(f.left), RoundHalfAway(f.top)};
  std::vector<POINT> page;
  ForEachPolyBezier(static_cast<const BYTE*>(GlobalLock(list)), GlobalSize(list), [&](const POINT* pts, int n) {
    page.assign(pts, pts + n);
    for (POINT& p : page) {
      p.x += leftTop.x;
      p.y += leftTop.y;
    }
    dc->PolyBezier(page.data(), n);
  });
  GlobalUnlock(list);
  GlobalFree(list);
  return true;
}

void CRodurevTextParts::DrawEnvelopeText(CDC* dc, int shadow, int outlineOnly, const TEXT_TRANSFORM& t) {
  SavedObjects objects;
  SelectDrawingObjects(&objects, dc, 1, shadow, outlineOnly);
  CFont font;
  // The font stays upright because PrepareEnvelope turns the envelope's curves instead.
  CreateTextFont(dc, &font, 0);
  {
    CSelectedFont selected(dc, &font);
    LayoutText(dc, 0, 1);
    const DRECT f = FrameRect();
    // One record serves the whole text: the envelope is set once, and the code and cell are
    // overwritten for each character.
    ENVELOPE_RECORD record{};
    PrepareEnvelope(dc, t, &record, {0, 0, f.right - f.left, f.bottom - f.top});
    for (int line = 0; line < m_work.lineCount; ++line) {
      const int n = CountLineCharacters(line);
      for (int k = 0; k < n; ++k) {
        BYTE bytes[2];
        GetCharacterCode(line, k, &record.code, bytes);
        GetCharacterCell(dc, line, k, shadow, &record);
        dc->BeginPath();
        const bool added = AddEnvelopeGlyphPath(dc, &record);
        dc->EndPath();
        if (added) dc->StrokeAndFillPath();
        dc->AbortPath();
      }
    }
  }
  RestoreDrawingObjects(&objects, dc);
}
