// Drawing a wide-character text part: a shadow pass and a main pass, each
// laying the text out and putting every cluster out with TextOutW in the
// part's font, straight (at the part's angle), on the arc (one turned font
// per cluster) or in the envelope. Plain text in one colour goes straight
// into the context in the text colour; any other fill, mirrored or
// outlined text records each cluster as a path, turns it into cubic
// figures and fills their union as a region; the outline strokes the same
// figures.

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/widetext/WideTextContext.h"
#include "app/text/glyphs/TextContext.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// Each pass picks a route, and DrawPass hands it to the straight, arc or envelope method after
// setting colours, pen and brush. These methods build a layout, walk its clusters and either
// output the text at once or record it as figures. On the region route the clusters collect in a
// PassRegion that is filled once after the last line, so one fill spans the whole text. Recording
// uses whatever font is selected, so the font must be in the context before RecordCluster runs.
constexpr WCHAR kCR = 13;
// The underline bar is this part of the line height thick.
constexpr double kUnderlineThickness = 0.06;

// Visits the clusters of a line: visit(unit, text) from its first unit up
// to its CR or its end, with the units the cluster is drawn with.
template <class Visit>
void ForEachCluster(const WIDE_TEXT_LAYOUT& block, int line, Visit visit) {
  const WIDE_TEXT_LINE& l = block.lines[line];
  const int end = l.first + l.count;
  // The step is at least 1, since a length of 0 would keep the loop in place. Lengths of 1, 2, 0,
  // 1 visit the units 0, 1 and 3.
  for (int i = l.first; i < end && block.text[i] != kCR; i += std::max<int>(block.clusterLengths[i], 1))
    visit(i, ClusterText(block, i));
}

}  // namespace

// The union of the clusters of one pass, once any was added.
struct CCDWTextParts::PassRegion {
  CRgn region;
  // While this is false the region has no handle yet and must be neither combined nor filled.
  bool made = false;
};

// The outline test holds for the shadow pass too. With an outline, fill and stroke are both built
// from recorded figures, so their edges agree.
CCDWTextParts::Route CCDWTextParts::FillRoute(int shadowPass) const {
  const bool plain = PassFill(shadowPass).kind == TEXTFILL::kSolid && (GetMirrorFlags() & (kMirrorX | kMirrorY)) == 0 &&
                     !GetTextStyle().outlineOn;
  return plain ? Route::kDirect : Route::kRegion;
}

void CCDWTextParts::DrawPass(CDC* dc, int shadowPass) {
  const TEXTSTYLE& style = GetTextStyle();
  if (shadowPass && !style.shadowOn) return;
  const TEXT_TRANSFORM t = PassTransform();
  const TEXTFILL& fill = PassFill(shadowPass);
  const COLORREF oldText = dc->SetTextColor(fill.faceColor);
  const COLORREF oldBack = dc->SetBkColor(fill.backColor);
  // This matters for recording as well: in opaque mode GDI would put the character cell's box into
  // the path along with the glyphs.
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  auto run = [&](Route route) {
    switch (Layout().mode) {
      case TEXTLAYOUT::kStraight: DrawStraightText(dc, shadowPass, t, route); break;
      case TEXTLAYOUT::kArc: DrawArcText(dc, shadowPass, t, route); break;
      case TEXTLAYOUT::kEnvelope:
        // Envelope text has no direct route, because its points must be mapped before anything is
        // drawn.
        DrawEnvelopeText(dc, shadowPass, t, route == Route::kDirect ? Route::kRegion : route);
        break;
      default: break;
    }
  };
  run(FillRoute(shadowPass));
  // The outline belongs to the main pass only and runs after the fill, so it lies on top.
  if (!shadowPass && style.outlineOn) {
    dc->SelectObject(oldPen);
    CPen pen;
    // A width of 5 at a scale of 508 gives a pen of 10 units. A result that rounds to 0 gives
    // GDI's one-pixel pen.
    pen.CreatePen(PS_SOLID, RoundHalfAway(style.OutlineWidth() / 254.0 * GetScale()), style.outlineColor);
    dc->SelectObject(&pen);
    run(Route::kStroke);
    // The pen must leave the context before the end of this block destroys it.
    dc->SelectObject(oldPen);
  }
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  dc->SetBkMode(oldMode);
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
}

bool CCDWTextParts::RecordCluster(CDC* dc, WStringView text, double x, double y, CURVE_FIGURES* out) {
  const HDC hdc = dc->GetSafeHdc();
  POINT window{};
  POINT viewport{};
  // Both origins are zeroed and the text is put at (0, 0), so the path is recorded near zero; x
  // and y are added to the points as they are read back.
  SetWindowOrgEx(hdc, 0, 0, &window);
  SetViewportOrgEx(hdc, 0, 0, &viewport);
  out->Clear();
  bool made = false;
  if (dc->BeginPath()) {
    TextOutW(hdc, 0, 0, text.data(), static_cast<int>(text.size()));
    dc->EndPath();
    // Read while the zeroed origins still hold, because GetPath converts the points to logical
    // units with the mapping in force at that moment.
    made = GetPathCurves(dc, x, y, out);
    dc->AbortPath();
  }
  SetWindowOrgEx(hdc, window.x, window.y, nullptr);
  SetViewportOrgEx(hdc, viewport.x, viewport.y, nullptr);
  return made;
}

void CCDWTextParts::DrawStraightText(CDC* dc, int shadowPass, const TEXT_TRANSFORM& t, Route route) {
  std::unique_ptr<WIDE_TEXT_LAYOUT> block;
  {
    // Lines are measured and placed with an unturned font; the rotation comes later, in
    // GetClusterOrigin. The block puts the old font back before the turned one is made.
    CFont upright;
    CreateTextFont(dc, &upright, 0);
    CSelectedFont selected(dc, &upright);
    block = BuildLayout(dc, 0, 0);
  }
  if (block == nullptr) return;
  const int saved = dc->SaveDC();
  CFont font;
  CreateTextFont(dc, &font, m_dAngle);
  CSelectedFont selected(dc, &font);
  StraightClip(dc, t);
  const DRECT f = FrameRect();
  const bool underline = !shadowPass && (GetTextStyle().styleBits & TEXTSTYLE::kUnderline);
  PassRegion pass;
  CURVE_FIGURES figures;
  for (int line = 0; line < block->lineCount; ++line) {
    ForEachCluster(*block, line, [&](int unit, const WString& text) {
      // The origin comes back already rotated about the centre in t and relative to the frame, so
      // the frame's corner is added last.
      const DPOINT o = GetClusterOrigin(dc, line, unit, *block, shadowPass, &t, 0);
      const int x = RoundHalfAway(o.x + f.left);
      const int y = RoundHalfAway(o.y + f.top);
      if (route == Route::kDirect) {
        TextOutW(dc->GetSafeHdc(), x, y, text.data(), static_cast<int>(text.size()));
        return;
      }
      // A cluster without an outline, such as a space, yields no figures and is skipped.
      if (!RecordCluster(dc, text, x, y, &figures)) return;
      MirrorCurvePoints(&figures, t);
      if (route == Route::kStroke) {
        StrokeCurves(dc, figures);
      } else {
        AddCurvesToRegion(dc, &pass.region, &pass.made, figures);
      }
    });
    if (!underline) continue;
    if (route == Route::kDirect) {
      DrawUnderline(dc, line, *block, t);
      continue;
    }
    // On the other routes the bar is recorded as a path of its own. It skips MirrorCurvePoints
    // because UnderlinePolygon has already mirrored it.
    dc->BeginPath();
    DrawUnderline(dc, line, *block, t);
    dc->EndPath();
    if (route == Route::kStroke) {
      dc->StrokePath();
      dc->AbortPath();
      continue;
    }
    const HRGN bar = PathToRegion(dc->GetSafeHdc());
    if (bar == nullptr) continue;
    CRgn rgn;
    rgn.Attach(bar);
    // The bar can be the first shape of the pass, for example under a line of spaces, so the
    // region may still have to be made here.
    if (!pass.made) {
      pass.region.CreateRectRgn(0, 0, 0, 0);
      pass.made = true;
    }
    pass.region.CombineRgn(&pass.region, &rgn, RGN_OR);
  }
  if (pass.made) FillRegion(dc, &pass.region, shadowPass);
  dc->RestoreDC(saved);
}

void CCDWTextParts::DrawArcText(CDC* dc, int shadowPass, const TEXT_TRANSFORM& t, Route route) {
  std::unique_ptr<WIDE_TEXT_LAYOUT> block;
  {
    CFont upright;
    CreateTextFont(dc, &upright, 0);
    CSelectedFont selected(dc, &upright);
    block = BuildArcLayout(dc);
  }
  if (block == nullptr) return;
  const int saved = dc->SaveDC();
  // The shadow is left unclipped, since its displacement can carry it out of the sector.
  if (!shadowPass) ClipToArcSector(dc);
  const DRECT f = FrameRect();
  PassRegion pass;
  CURVE_FIGURES figures;
  for (int line = 0; line < block->lineCount; ++line) {
    ForEachCluster(*block, line, [&](int unit, const WString& text) {
      double escapement = 0;
      const DPOINT p = GetArcClusterPosition(dc, line, unit, *block, shadowPass, &t, &escapement);
      // The position method marks a cluster that gets no place by setting both coordinates to
      // kOffBand.
      if (p.x == kOffBand && p.y == kOffBand) return;
      // The cluster's turn on the arc adds to the part's own angle: 30 degrees and an escapement
      // of pi/3 give a font at 90 degrees.
      const double turn = NormalizeRadians(DegreesToRadians(m_dAngle) + escapement);
      CFont font;
      CreateTextFont(dc, &font, turn * 180 / kPi);
      CSelectedFont selected(dc, &font);
      const int x = RoundHalfAway(p.x + f.left);
      const int y = RoundHalfAway(p.y + f.top);
      if (route == Route::kDirect) {
        TextOutW(dc->GetSafeHdc(), x, y, text.data(), static_cast<int>(text.size()));
        return;
      }
      if (!RecordCluster(dc, text, x, y, &figures)) return;
      MirrorCurvePoints(&figures, t);
      if (route == Route::kStroke) {
        StrokeCurves(dc, figures);
      } else {
        AddCurvesToRegion(dc, &pass.region, &pass.made, figures);
      }
    });
  }
  if (pass.made) FillRegion(dc, &pass.region, shadowPass);
  dc->RestoreDC(saved);
}

void CCDWTextParts::DrawEnvelopeText(CDC* dc, int shadowPass, const TEXT_TRANSFORM& t, Route route) {
  CFont font;
  CreateTextFont(dc, &font, 0);
  CSelectedFont selected(dc, &font);
  // Lines are aligned to the longest line instead of the frame, to match the extent by which the
  // cells are divided below.
  const std::unique_ptr<WIDE_TEXT_LAYOUT> block = BuildLayout(dc, 0, 1);
  if (block == nullptr) return;
  const DRECT f = FrameRect();
  ENVELOPE_RECORD record{};
  PrepareClusterEnvelope(dc, t, &record, {0, 0, f.right - f.left, f.bottom - f.top}, shadowPass);
  DPOINT extent = GetLayoutExtent(*block);
  // An empty block has no size, and MapClusterIntoEnvelope divides by both extents.
  if (extent.x == 0) extent.x = 1;
  if (extent.y == 0) extent.y = 1;
  PassRegion pass;
  CURVE_FIGURES figures;
  for (int line = 0; line < block->lineCount; ++line) {
    ForEachCluster(*block, line, [&](int unit, const WString& text) {
      // No shadow and no transform are passed, because the record already carries the shadow's
      // displacement; passing it here would shift the text twice.
      const DPOINT origin = GetClusterOrigin(dc, line, unit, *block, 0, nullptr, 1);
      if (!RecordCluster(dc, text, 0, 0, &figures)) return;
      MapClusterIntoEnvelope(origin, extent, &record, &figures);
      if (route == Route::kStroke) {
        StrokeCurves(dc, figures);
      } else {
        AddCurvesToRegion(dc, &pass.region, &pass.made, figures);
      }
    });
  }
  if (pass.made) FillRegion(dc, &pass.region, shadowPass);
}

bool CCDWTextParts::UnderlinePolygon(CDC* dc, int line, const WIDE_TEXT_LAYOUT& block, const TEXT_TRANSFORM& t,
                                     POINT out[4]) {
  const WIDE_TEXT_LINE& l = block.lines[line];
  // Only the position across the line is used from p. The bar is built unrotated and then turned
  // as a whole.
  const DPOINT p = GetClusterOrigin(dc, line, l.first, block, 0, nullptr, 0);
  TEXTMETRICA tm{};
  dc->GetTextMetrics(&tm);
  // Half the descent below the baseline.
  const double below = (tm.tmHeight + tm.tmAscent) / 2.0;
  const double thickness = kUnderlineThickness * l.height;
  DRECT bar{};
  if (IsHorizontal()) {
    const double top = p.y + below;
    // With a height of 20 and an ascent of 16, the bar starts 18 below the cell's top. Its ends
    // come from the line's offset and width, as the first unit need not be leftmost in display
    // order.
    bar = {l.offset, top, l.offset + l.width, top + thickness};
  } else {
    const double right = p.x - below;
    bar = {right - thickness, l.offset, right, l.offset + l.width};
  }
  if (bar.right - bar.left == 0 || bar.bottom - bar.top == 0) return false;
  const DRECT f = FrameRect();
  const DPOINT c{t.cx, t.cy};
  const double degrees = std::round(t.angle * 180 / kPi);
  // The angle is judged in whole degrees, so 89.7 counts as 90 and gives an upright box, while 45
  // turns all four corners.
  if (std::fmod(degrees, 90) != 0) {
    DPOINT corners[4];
    DRectToCorners(bar.left, bar.top, bar.right, bar.bottom, corners);
    RotateDPoints(t.angle, c.x, c.y, corners, 4);
    for (int i = 0; i < 4; ++i) {
      if (t.mirror & kMirrorX) corners[i].x = 2 * c.x - corners[i].x;
      if (t.mirror & kMirrorY) corners[i].y = 2 * c.y - corners[i].y;
      out[i] = {RoundHalfAway(corners[i].x + f.left), RoundHalfAway(corners[i].y + f.top)};
    }
    return true;
  }
  if (t.angle != 0 || (t.mirror & (kMirrorX | kMirrorY)) != 0) {
    // At quarter turns two opposite corners fix the box; NormalizeDRect puts them in order after
    // turning or mirroring.
    DPOINT ends[2] = {{bar.left, bar.top}, {bar.right, bar.bottom}};
    if (t.angle != 0) RotateDPoints(t.angle, c.x, c.y, ends, 2);
    for (DPOINT& e : ends) {
      if (t.mirror & kMirrorX) e.x = 2 * c.x - e.x;
      if (t.mirror & kMirrorY) e.y = 2 * c.y - e.y;
    }
    bar = {ends[0].x, ends[0].y, ends[1].x, ends[1].y};
    NormalizeDRect(&bar);
  }
  RECT r{TruncateToInt(bar.left + f.left), TruncateToInt(bar.top + f.top), TruncateToInt(bar.right + f.left),
         TruncateToInt(bar.bottom + f.top)};
  // A bar thinner than two units stays visible: a unit more on each side.
  if (r.right - r.left < 2) {
    --r.left;
    ++r.right;
  }
  if (r.bottom - r.top < 2) {
    --r.top;
    ++r.bottom;
  }
  out[0] = {r.left, r.top};
  out[1] = {r.right, r.top};
  out[2] = {r.right, r.bottom};
  out[3] = {r.left, r.bottom};
  return true;
}

// The bar takes the main fill's face colour. While a path is being recorded only its shape counts,
// and the fill or the outline pen colours it later.
void CCDWTextParts::DrawUnderline(CDC* dc, int line, const WIDE_TEXT_LAYOUT& block, const TEXT_TRANSFORM& t) {
  POINT polygon[4];
  if (!UnderlinePolygon(dc, line, block, t, polygon)) return;
  const COLORREF colour = GetTextStyle().fill.faceColor;
  CPen pen;
  pen.CreatePen(PS_SOLID, 0, colour);
  CBrush brush;
  brush.CreateSolidBrush(colour);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->Polygon(polygon, 4);
  // Both old objects go back before the local pen and brush are destroyed.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}
