// A text box's characters as glyph outlines: one character stroked and
// filled as a path (slanted and mirrored point by point), and all
// characters as one clip region through which the gradation fills the text.

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/drawlib/dc/DevicePixels.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "app/text/glyphs/TTBezier.h"
#include "app/text/glyphs/TextContext.h"
#include "app/text/textbox/VwTextParts.h"
#include "platform/gdi/api/GdiObject.h"

// Appends one character's contours to the path open in dc and returns how many there were; 0 means
// nothing was added. The caller has already turned x and y about (cx, cy), so angle serves only
// the shear here, and cx and cy only the mirroring.
int CVwTextParts::AddGlyphContours(CDC* dc, UINT code, double x, double y, double cx, double cy, double angle,
                                   WORD mirror, const TEXTBOXSTYLE& style) {
  const int x0 = RoundHalfAway(x);
  const int y0 = RoundHalfAway(y);
  CTTBezier glyph;
  const TTBEZIER_CONTOUR* contour = nullptr;
  const int contours = glyph.GetGlyphBeziers(dc, code, &contour) & 0xFFFF;
  // The outline comes in device pixels, y up from the baseline.
  const DPOINT scale = LogicalPerDevicePixel(dc);
  // Only an italic style in slant mode 1 is sheared here.
  const bool slanted = (style.flags & TEXTBOXSTYLE::kItalic) && style.slantMode == 1;
  const double k = std::tan(-DegreesToRadians(style.slantAngle));
  const double sinA = std::sin(angle);
  const double cosA = std::cos(angle);
  std::vector<POINT> points;
  for (int c = 0; c < contours; ++c, contour = contour->Next()) {
    points.resize(static_cast<std::size_t>(contour->count));
    const DPOINT* p = contour->Points();
    for (LONG i = 0; i < contour->count; ++i) {
      // Device pixels are rounded before and after scaling: at scale 2.5, 3.4 becomes 3, then 7.5,
      // then 8, and x0 is added.
      double px = static_cast<double>(RoundHalfAway(RoundHalfAway(p[i].x) * scale.x)) + x0;
      double py = static_cast<double>(RoundHalfAway(-RoundHalfAway(p[i].y) * scale.y)) + y0;
      // m comes from the point's height over the baseline and must be computed before px or py
      // changes. At angle 0 and a slant of 45 degrees k is -1, so a point 10 above the baseline
      // gets m = 10 and moves 10 to the right.
      if (slanted) {
        // Sheared along the turned baseline.
        const double m = k * (sinA * (px - x0) + cosA * (py - y0));
        px = RoundHalfAway(px + m * cosA);
        py = RoundHalfAway(py - m * sinA);
      }
      // Mirroring follows the shear, so the lean is mirrored too; with cx 50, a px of 30 lands at
      // 70.
      if (mirror & kMirrorX) px = RoundHalfAway(2 * cx - px);
      if (mirror & kMirrorY) py = RoundHalfAway(2 * cy - py);
      points[i] = {TruncateToInt(px), TruncateToInt(py)};
    }
    dc->PolyBezier(points.data(), contour->count);
    // Closing joins the contour's end to its start, so that a pen strokes it all the way round.
    dc->CloseFigure();
  }
  glyph.FreeOutline();
  return contours;
}

// Uses the pen and brush already selected in dc, which SetUpPassStyle chooses for the style.
// Returns 0 for a character without contours.
int CVwTextParts::DrawGlyphOutline(CDC* dc, UINT code, double x, double y, double cx, double cy, double angle,
                                   WORD mirror, const TEXTBOXSTYLE& style) {
  dc->BeginPath();
  const int contours = AddGlyphContours(dc, code, x, y, cx, cy, angle, mirror, style);
  dc->EndPath();
  if (contours == 0) {
    dc->AbortPath();
    return 0;
  }
  dc->StrokeAndFillPath();
  return 1;
}

// Collects all characters and underline bars in one path, makes it the clip region and paints the
// gradation over its bounding box. Without text or a region it returns 0 and leaves the clip as it
// was.
int CVwTextParts::DrawGradientText(CDC* dc, double cx, double cy, double angle, WORD mirror) {
  if (!m_pWork || m_pWork->count == 0) return 0;
  const TEXTBOX_CONTENT& w = *m_pWork;
  const bool horizontal = IsHorizontal();
  const double frameWidth = FrameRect().right - FrameRect().left;
  StyleFont font(this, dc, angle);
  int current = w.styleIndex[0];
  font.Select(w.styles[current]);
  dc->BeginPath();
  for (int g = 0; g < w.lineCount; ++g) {
    const TEXTBOXLINE& line = w.lines[g];
    const int end = LineEnd(g);
    double reference = 0;
    bool referenced = false;
    for (int i = line.first; i < end && w.text[i] != '\n'; i += IsPairAt(i, end) ? 2 : 1) {
      if (w.styleIndex[i] != current) {
        current = w.styleIndex[i];
        font.Select(w.styles[current]);
      }
      const TEXTBOXSTYLE& style = w.styles[current];
      // Vertical lines are counted from the right edge: in a frame 100 wide, a cross of 20 gives x
      // = 80.
      double x = horizontal ? line.start : frameWidth - line.cross;
      double y = horizontal ? line.cross : line.start;
      (horizontal ? x : y) += w.positions[i];
      // Placed by the baseline, as DrawTextPass does for outlines, so that strokes and fill
      // coincide.
      OffsetInLine(1, line.thickness, GetCrossSize(style), &x, &y, font.Metrics());
      // Taken before the turn, because TurnLikeText turns the finished bars.
      const double r = UnderlineReference(1, x, y, font.Metrics());
      reference = !referenced ? r : (horizontal ? std::max(reference, r) : std::min(reference, r));
      referenced = true;
      if (angle != 0) {
        DPOINT p{x, y};
        RotateDPoints(angle, cx, cy, &p, 1);
        x = p.x;
        y = p.y;
      }
      // A pair's first byte is the high one: 0x82 and 0xA0 give 0x82A0.
      const UINT code = IsPairAt(i, end) ? w.text[i] * 256u + w.text[i + 1] : w.text[i];
      AddGlyphContours(dc, code, x, y, cx, cy, angle, mirror, style);
    }
    // The underlines join the region, so that the text pass, clipped to it,
    // still shows them.
    if (!referenced) continue;
    UnderlineBars(g, reference, [&](const DRECT& bar, COLORREF) {
      DPOINT corners[4];
      DRectToCorners(bar.left, bar.top, bar.right, bar.bottom, corners);
      TurnLikeText(corners, 4, cx, cy, angle, mirror);
      POINT polygon[4];
      for (int k = 0; k < 4; ++k) polygon[k] = {RoundHalfAway(corners[k].x), RoundHalfAway(corners[k].y)};
      dc->Polygon(polygon, 4);
    });
  }
  dc->EndPath();
  const HRGN made = PathToRegion(dc->GetSafeHdc());
  if (made == nullptr) {
    dc->AbortPath();
    return 0;
  }
  CRgn region;
  // The region object owns the handle and deletes it on return; the context keeps its own copy as
  // the clip.
  region.Attach(made);
  // The clip stays until the drawing restores the context, so that the
  // text pass that follows draws only inside the characters.
  ExtSelectClipRgn(dc->GetSafeHdc(), region, RGN_AND);
  // The region is in device units, while the fill below takes logical ones.
  RECT box{};
  region.GetRgnBox(&box);
  dc->DPtoLP(&box);

  TEXT_GRADATION gradation{};
  gradation.mark = 1;
  gradation.shape = static_cast<DWORD>(m_gradation.shape);
  gradation.angle = m_gradation.angle;
  gradation.centreX = m_gradation.centreX;
  gradation.centreY = m_gradation.centreY;
  gradation.stopCount = static_cast<WORD>(std::clamp<LONG>(m_gradation.stopCount, 0, TEXTBOXGRAD::kStops));
  const bool printer = IsPrinterContext(dc);
  for (int i = 0; i < TEXTBOXGRAD::kStops; ++i) {
    // Clamped before narrowing, since 70000 would otherwise wrap to 4464 instead of stopping at
    // 65535.
    gradation.stopPos[i] = static_cast<WORD>(std::clamp<LONG>(m_gradation.stopPos[i], 0, 0xFFFF));
    gradation.stopColor[i] = printer ? ApplyPrintGamma(m_gradation.stopColor[i]) : m_gradation.stopColor[i];
  }
  MirrorGradation(&gradation, mirror);
  FIG_FILL fill{};
  MakeDrawingFill(dc, &fill, gradation);
  DRECT r{static_cast<double>(box.left), static_cast<double>(box.top), static_cast<double>(box.right),
          static_cast<double>(box.bottom)};
  NormalizeDRect(&r);
  CVwFDC fdc(dc->GetSafeHdc());
  fdc.SetAttributes(nullptr, nullptr, &fill, nullptr);
  fdc.Rectangle(r.left, r.top, r.right, r.bottom, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  return 1;
}
