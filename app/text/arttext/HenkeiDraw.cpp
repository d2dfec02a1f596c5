// Bending the characters of an art text into its envelope and drawing
// them: stroked and filled one by one, clipping a gradation, or flattened
// and extruded in 3D with their front face stroked and filled over the
// shaded walls.

#include <algorithm>
#include <cstring>

#include "app/drawlib/dc/DevicePixels.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/text/arttext/ArtShared.h"
#include "app/text/glyphs/BezierMath.h"
#include "app/text/arttext/HenkeiPrc.h"
#include "app/text/arttext/Henkei.h"
#include "app/text/arttext/Text3D.h"
#include "app/text/glyphs/TextContext.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// A split curve of the cubic contour buffer (OutlineToCubics).
struct SplitCurve {
  // Four x values come first and then four y values, not point pairs; the reading loop copies raw
  // bytes into this layout.
  double x[4];
  double y[4];
};
constexpr std::size_t kSplitCurveBytes = sizeof(SplitCurve);

// Splits the points into x and y arrays because BezierEval works on one coordinate at a time.
DPOINT Eval(const DPOINT curve[4], double t) {
  double x[4];
  double y[4];
  for (int i = 0; i < 4; ++i) {
    x[i] = curve[i].x;
    y[i] = curve[i].y;
  }
  return {BezierEval(x, t), BezierEval(y, t)};
}

// A divisor that is never 0.
double NonZero(double v) { return v != 0 ? v : 1; }

}  // namespace

// The result has one entry per character, not per byte, so callers index it with the character
// number. Horizontal text moves on by widths, vertical text by heights.
std::vector<double> CHenkei::Steps() const {
  const int n = m_style.charCount;
  std::vector<double> advances(n);
  std::vector<double> heights(n);
  CArtShared(m_dScale).GetCharMetrics(advances.data(), heights.data(), m_style);
  return m_style.IsHorizontal() ? advances : heights;
}

// Turns glyph pixels into logical units through unit and divides by the measured text length. With
// width 200, position 50, glyph origin 2 and black box 20 at unit 1, the cell runs from 50 / 200 =
// 0.25 to 72 / 200 = 0.36; it starts at the running position, not at the edge of the ink.
void CHenkei::MainAxisCell(const GLYPHMETRICS& gm, DPOINT unit, double pos, double* s0, double* s1) const {
  const double originX = gm.gmptGlyphOrigin.x * unit.x;
  const double originY = gm.gmptGlyphOrigin.y * unit.y;
  if (m_style.IsHorizontal()) {
    const double w = NonZero(m_style.textWidth);
    *s0 = pos / w;
    *s1 = (pos + originX + gm.gmBlackBoxX * unit.x) / w;
  } else {
    const double h = NonZero(m_style.textHeight);
    *s0 = (pos - originY) / h;
    *s1 = (pos - originY + gm.gmBlackBoxY * unit.y) / h;
  }
}

void CHenkei::CrossAxisCell(const GLYPHMETRICS& gm, DPOINT unit, const TEXTMETRICA& tm, int index, double* c0,
                            double* c1) const {
  if (m_style.IsHorizontal()) {
    // The glyph origin is measured up from the baseline, so ascent minus origin is the distance
    // down from the top of the line. Ascent 80, origin 60, black box 60 and line height 100 give
    // 0.2 to 0.8.
    const double originY = gm.gmptGlyphOrigin.y * unit.y;
    const double height = NonZero(tm.tmHeight);
    *c0 = (tm.tmAscent - originY) / height;
    *c1 = (tm.tmAscent - originY + gm.gmBlackBoxY * unit.y) / height;
    return;
  }
  const double w = NonZero(m_style.textWidth);
  // Centres the character by its advance: width 100 and advance 60 leave 0.2 on both sides. An
  // advance wider than the text would give a negative margin and is held at 0, so the cell then
  // takes the full width.
  const double d = std::max((w - m_style.advances[index]) / (2 * w), 0.0);
  *c0 = d;
  *c1 = 1 - d;
}

void CHenkei::CellEdges(double s0, double s1, double c0, double c1, DPOINT e1[4], DPOINT e2[4]) const {
  // An envelope that runs with the text cuts its curves along the text and
  // blends across; one that runs across it does the opposite.
  const bool along = (m_style.upright == 0 && m_style.IsHorizontal()) || (m_style.upright == 1 && !m_style.IsHorizontal());
  if (along) {
    // Both curves are cut to the character's stretch s0 to s1 first, then blended at its two cross
    // positions.
    DPOINT a[4];
    DPOINT b[4];
    CHenkeiPrc::SubCurve(m_curveA, s0, s1, a);
    CHenkeiPrc::SubCurve(m_curveB, s0, s1, b);
    CHenkeiPrc::LerpCurves(a, b, c0, e1);
    CHenkeiPrc::LerpCurves(a, b, c1, e2);
    return;
  }
  // Here the blends at s0 and s1 come first and are then cut to c0 to c1. In both branches the
  // edges run in the direction of the envelope's curves, which DeformCharacter relies on.
  DPOINT left[4];
  DPOINT right[4];
  CHenkeiPrc::LerpCurves(m_curveA, m_curveB, s0, left);
  CHenkeiPrc::LerpCurves(m_curveA, m_curveB, s1, right);
  CHenkeiPrc::SubCurve(left, c0, c1, e1);
  CHenkeiPrc::SubCurve(right, c0, c1, e2);
}

// Maps the glyph's control points into the cell between the two edges. The handles for the native
// outline and the cubics are owned here and freed here.
bool CHenkei::DeformCharacter(CDC* dc, UINT code, int index, double pos, const TEXTMETRICA& tm, bool turnAndMirror,
                              std::vector<std::vector<DPOINT>>* contours) const {
  // Clearing first means a false result does not leave the previous character's contours behind.
  contours->clear();
  DWORD size = 0;
  GLYPHMETRICS gm{};
  HGLOBAL native = CHenkeiPrc::GetGlyphOutline(dc, code, &size, &gm);
  if (native == nullptr) return false;
  HGLOBAL cubics = nullptr;
  DPOINT lo{};
  DPOINT hi{};
  const int count = CHenkeiPrc::OutlineToCubics(static_cast<const BYTE*>(GlobalLock(native)), size, &cubics, &lo, &hi);
  GlobalUnlock(native);
  GlobalFree(native);
  if (count == 0) return false;

  DPOINT unit = LogicalPerDevicePixel(dc);
  // The signs are dropped because an upward y axis gives a negative unit, while the cell needs
  // lengths.
  unit = {std::abs(unit.x), std::abs(unit.y)};
  double s0 = 0, s1 = 0, c0 = 0, c1 = 0;
  MainAxisCell(gm, unit, pos, &s0, &s1);
  CrossAxisCell(gm, unit, tm, index, &c0, &c1);
  DPOINT e1[4];
  DPOINT e2[4];
  CellEdges(s0, s1, c0, c1, e1, e2);

  // The bounds take in the glyph's black box; a box without width or height
  // is made one unit wide or high.
  lo.x = std::min(lo.x, static_cast<double>(gm.gmptGlyphOrigin.x));
  // The cast comes before the subtraction because gmBlackBoxY is unsigned: origin 10 and box 14
  // must give -4 and not wrap round.
  lo.y = std::min(lo.y, static_cast<double>(gm.gmptGlyphOrigin.y) - gm.gmBlackBoxY);
  hi.x = std::max(hi.x, static_cast<double>(gm.gmptGlyphOrigin.x) + gm.gmBlackBoxX);
  hi.y = std::max(hi.y, static_cast<double>(gm.gmptGlyphOrigin.y));
  const double width = NonZero(hi.x - lo.x);
  const double height = NonZero(hi.y - lo.y);
  // With upright 1 the edges run from top to bottom, so the height in the glyph selects the place
  // on the edge and the width blends between the edges; otherwise the roles are swapped.
  const bool across = m_style.upright == 1;
  const double turn = DegreesToRadians(m_dAngle);

  const BYTE* at = static_cast<const BYTE*>(GlobalLock(cubics));
  for (int c = 0; c < count; ++c) {
    DWORD segments = 0;
    // Copied rather than read through a cast pointer, since a four-byte count in front of the
    // curves leaves the doubles unaligned.
    std::memcpy(&segments, at, 4);
    at += 4;
    std::vector<DPOINT>& points = contours->emplace_back();
    // A chain of n curves shares its joints and has 3n + 1 points, so two curves give 7.
    points.reserve(3 * std::size_t{segments} + 1);
    for (DWORD s = 0; s < segments; ++s, at += kSplitCurveBytes) {
      SplitCurve curve{};
      std::memcpy(&curve, at, kSplitCurveBytes);
      // Later curves skip their first point, which is the end of the one before; repeating it
      // would break the count PolyBezier expects.
      for (int i = s == 0 ? 0 : 1; i < 4; ++i) {
        const double u = (curve.x[i] - lo.x) / width;
        // Glyph y grows upward and the envelope's y grows downward, so the glyph's top maps to 0.
        const double w = 1 - (curve.y[i] - lo.y) / height;
        const double p = across ? w : u;
        const double q = across ? u : w;
        const DPOINT a = Eval(e1, p);
        const DPOINT b = Eval(e2, p);
        // Blends between the same place on both edges: from (10, 20) to (10, 60) with q = 0.25
        // gives (10, 30), before the origin shifts it onto the page.
        points.push_back({a.x + q * (b.x - a.x) + m_origin.x, a.y + q * (b.y - a.y) + m_origin.y});
      }
    }
    at += kSplitCurveBytes;  // each contour keeps one spare curve
    if (!turnAndMirror) continue;
    // The turn comes before the mirroring; swapping them would reverse the sense of the turn under
    // a single flip. With the centre at 100, mirroring takes x = 130 to 70.
    if (turn != 0) RotateDPoints(turn, m_centre.x, m_centre.y, points.data(), static_cast<int>(points.size()));
    for (DPOINT& p : points) {
      if (m_wMirror & 1) p.x = 2 * m_centre.x - p.x;
      if (m_wMirror & 2) p.y = 2 * m_centre.y - p.y;
    }
  }
  GlobalUnlock(cubics);
  GlobalFree(cubics);
  return true;
}

// Collects the bent contours of the whole text in m_outlines, which must have been allocated
// before. A contour that cannot be added ends the work with false.
bool CHenkei::BuildOutlines(CDC* dc) {
  CFont font;
  CArtShared(m_dScale).CreateStyleFont(&font, m_style, 0);
  CSelectedFont selected(dc, &font);
  TEXTMETRICA tm{};
  dc->GetTextMetrics(&tm);
  const std::vector<double> steps = Steps();
  std::vector<std::vector<DPOINT>> contours;
  double pos = 0;
  int index = 0;
  for (int i = 0; i < m_style.charCount; ++i, ++index) {
    // NextChar gets the byte index by address and may move it, so the character number i is
    // counted separately.
    const UINT code = CArtShared::NextChar(m_style, &index);
    // The solid turns and mirrors the text itself.
    if (DeformCharacter(dc, code, i, pos, tm, false, &contours)) {
      for (const std::vector<DPOINT>& points : contours) {
        if (!m_outlines.AddContour(dc, points.data(), static_cast<int>(points.size()))) return false;
      }
    }
    // Also done for a character without outline, so a space still takes up its room.
    pos += steps[i];
  }
  return true;
}

void CHenkei::DrawCharacters(CDC* dc, bool gradationOnly) {
  const CArtShared shared(m_dScale);
  CFont font;
  shared.CreateStyleFont(&font, m_style, 0);
  CSelectedFont selected(dc, &font);
  TEXTMETRICA tm{};
  dc->GetTextMetrics(&tm);
  const std::vector<double> steps = Steps();
  std::vector<std::vector<DPOINT>> contours;
  std::vector<POINT> integer;
  // One walk serves both kinds of drawing; begin and end run around each character that has an
  // outline.
  const auto eachCharacter = [&](const std::function<void()>& begin, const std::function<void()>& end) {
    double pos = 0;
    int index = 0;
    for (int i = 0; i < m_style.charCount; ++i, ++index) {
      const UINT code = CArtShared::NextChar(m_style, &index);
      const double at = pos;
      // Moved on before the continue below, so a character without outline still shifts the ones
      // after it.
      pos += steps[i];
      if (!DeformCharacter(dc, code, i, at, tm, true, &contours)) continue;
      begin();
      for (const std::vector<DPOINT>& points : contours) {
        integer.resize(points.size());
        for (std::size_t k = 0; k < points.size(); ++k)
          integer[k] = {RoundHalfAway(points[k].x), RoundHalfAway(points[k].y)};
        dc->PolyBezier(integer.data(), static_cast<int>(integer.size()));
        dc->CloseFigure();
      }
      end();
    }
  };
  if (gradationOnly) {
    // The callbacks are empty so that the characters collect in one path, and the gradation spans
    // the text instead of starting afresh in each letter.
    FillPathWithGradation(dc, shared, m_style, [&] { eachCharacter([] {}, [] {}); });
    return;
  }
  const CArtDrawingObjects objects(dc, shared, m_style, true);
  // A path of its own for each character keeps overlapping neighbours from being combined by the
  // fill rule.
  eachCharacter([&] { dc->BeginPath(); },
                [&] {
                  dc->EndPath();
                  dc->StrokeAndFillPath();
                });
}

int CHenkei::Draw(CDC* dc, double left, double top, double angle, WORD mirror, const ART_DRAW_BLOCK& block) {
  // This is where the curves' own zero point falls on the page. With left 100 and an offset of 25
  // it is 125, so a curve point at -25 lands on 100. The origin, mirror flags, angle and centre
  // must be set before any character is bent.
  m_origin = {m_offset.x + left, m_offset.y + top};
  m_wMirror = mirror;
  m_dAngle = angle;
  m_centre = block.centre;
  const COLORREF back = dc->GetBkColor();
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
  const CArtShared shared(m_dScale);
  int result = 1;
  if (m_style.IsThreeD()) {
    CText3D solid;
    solid.SetAngle(m_dAngle);
    solid.SetMirror(m_wMirror);
    solid.SetUp(m_style, left, top, m_size.x, m_size.y, &m_size3D, &m_offset3D);
    // The steps run in this order and stop at the first failure, which gives 0 and skips the front
    // face. The code still falls through to the end, where the device context is restored.
    if (!m_outlines.Allocate() || !BuildOutlines(dc) ||
        !solid.Draw(dc, m_outlines.points.data(), &m_outlines.pointCount, m_outlines.perContour,
                    &m_outlines.contourCount)) {
      result = 0;
    } else {
      // Rounding waits until the solid has been drawn, because the solid takes the unrounded
      // points.
      m_outlines.Round();
      if (m_style.fillKind == ARTTEXTSTYLE::kGradation)
        FillPathWithGradation(dc, shared, m_style, [&] { AddPolygonsToPath(dc, m_outlines); });
      const CArtDrawingObjects objects(dc, shared, m_style, true);
      StrokeAndFillPolygons(dc, m_outlines);
    }
  } else {
    // The gradation goes down first and the second pass strokes over it, so the pen's line is not
    // covered.
    if (m_style.fillKind == ARTTEXTSTYLE::kGradation) DrawCharacters(dc, true);
    DrawCharacters(dc, false);
  }
  dc->SetBkColor(back);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  return result;
}
