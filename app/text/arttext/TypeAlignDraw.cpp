// Drawing text along a path: every character's glyph in a font turned with
// the path, stroked and filled (or clipping a gradation), or all glyphs
// flattened and extruded in 3D with their front face stroked and filled
// over the shaded walls.

#include <cmath>
#include <functional>
#include <vector>

#include "app/drawlib/dc/DevicePixels.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/text/arttext/ArtShared.h"
#include "app/text/glyphs/TTBezier.h"
#include "app/text/arttext/Text3D.h"
#include "app/text/glyphs/TextContext.h"
#include "app/text/arttext/TypeAlign.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// A glyph's contours in logical units at a place on the page; the glyph's
// own units are device pixels, y up from its baseline.
void GlyphContours(CDC* dc, UINT code, DPOINT place, const std::function<void(std::vector<DPOINT>&)>& visit) {
  // Contours are visited one at a time while the glyph still holds its outline, and FreeOutline
  // comes after the last visit. The points vector is reused for the next contour, so a visitor
  // must use or copy the points before it returns.
  CTTBezier glyph;
  const TTBEZIER_CONTOUR* contour = nullptr;
  const int n = glyph.GetGlyphBeziers(dc, code, &contour) & 0xFFFF;
  const DPOINT scale = LogicalPerDevicePixel(dc);
  std::vector<DPOINT> points;
  for (int c = 0; c < n; ++c, contour = contour->Next()) {
    points.resize(static_cast<std::size_t>(contour->count));
    const DPOINT* p = contour->Points();
    // The glyph's y runs up and the page's runs down, hence the minus: with a scale of 2, a point
    // 10 pixels above the baseline lands 20 units above the place.
    for (LONG i = 0; i < contour->count; ++i) points[i] = {place.x + p[i].x * scale.x, place.y - p[i].y * scale.y};
    visit(points);
  }
  glyph.FreeOutline();
}

}  // namespace

// Collects the glyph outlines for the 3D drawing. The fonts are turned only by the path's angle
// here, because Draw gives the part's own angle and mirror to the solid instead.
bool CTypeAlign::BuildOutlines(CDC* dc, DPOINT origin) {
  const CArtShared shared(m_dScale);
  const std::vector<Placement> placements = PlaceCharacters();
  const double W = m_style.textWidth;
  int index = 0;
  // Two counters run side by side: i numbers characters, placements and advances, while index is
  // the position in the text, which NextChar receives by address and may move on.
  for (std::size_t i = 0; i < placements.size(); ++i, ++index) {
    const UINT code = CArtShared::NextChar(m_style, &index);
    const double a = CharacterAngle(placements[i].tangent);
    CFont font;
    shared.CreateStyleFont(&font, m_style, a);
    CSelectedFont selected(dc, &font);
    TEXTMETRICA tm{};
    dc->GetTextMetrics(&tm);
    const double m = tm.tmHeight;
    const double w = m_style.advances[i];
    const DPOINT P = placements[i].point;
    // The path point is the middle of one cell edge, so the centre lies half a cell away at right
    // angles to the text. For horizontal text with a = 0 it is m / 2 straight above the point;
    // with a quarter turn it is m / 2 to the left.
    const DPOINT c = m_style.IsHorizontal() ? DPOINT{P.x - std::sin(a) * m / 2, P.y - std::cos(a) * m / 2}
                                            : DPOINT{P.x + std::cos(a) * W / 2, P.y - std::sin(a) * W / 2};
    DPOINT cell[4];
    RotateDRectCorners(a, c.x - w / 2, c.y - m / 2, c.x + w / 2, c.y + m / 2, cell);
    const DPOINT place{static_cast<double>(TruncateToInt(cell[3].x + origin.x)),
                       static_cast<double>(TruncateToInt(cell[3].y + origin.y))};
    // More than 300 contours, or a contour that does not fit the points
    // left, fails the build.
    bool fits = true;
    // The visitor cannot stop the walk, so after the first failure the flag makes it skip the
    // remaining contours of this glyph.
    GlyphContours(dc, code, place, [&](std::vector<DPOINT>& points) {
      if (fits) fits = m_outlines.AddContour(dc, points.data(), static_cast<int>(points.size()));
    });
    if (!fits) return false;
  }
  return true;
}

// Draws the flat text in one of two ways: gradationOnly paints just the gradation through the
// glyph shapes, otherwise each character is stroked and filled. Both use the same character walk,
// so the two passes line up exactly.
void CTypeAlign::DrawCharacters(CDC* dc, DPOINT origin, const DPOINT& centre, bool gradationOnly) {
  const CArtShared shared(m_dScale);
  const std::vector<Placement> placements = PlaceCharacters();
  const double W = m_style.textWidth;
  const double turn = DegreesToRadians(m_dAngle);
  // Each character's glyph at its place, as integer Bezier contours
  // mirrored with the part.
  using Contours = std::vector<std::vector<POINT>>;
  const auto eachCharacter = [&](const std::function<void(const Contours&)>& visit) {
    int index = 0;
    Contours contours;
    for (std::size_t i = 0; i < placements.size(); ++i, ++index) {
      const UINT code = CArtShared::NextChar(m_style, &index);
      const double a = CharacterAngle(placements[i].tangent);
      CFont font;
      // The font carries the path's angle plus the part's, so the outline arrives already turned
      // and only the cell has to be rotated about the frame centre below.
      shared.CreateStyleFont(&font, m_style, a + turn);
      CSelectedFont selected(dc, &font);
      TEXTMETRICA tm{};
      dc->GetTextMetrics(&tm);
      const double m = tm.tmHeight;
      const double w = m_style.advances[i];
      const DPOINT P = placements[i].point;
      const DPOINT c = m_style.IsHorizontal() ? DPOINT{P.x - std::sin(a) * m / 2, P.y - std::cos(a) * m / 2}
                                              : DPOINT{P.x + std::cos(a) * W / 2, P.y - std::sin(a) * W / 2};
      DPOINT cell[4];
      RotateDRectCorners(a, c.x - w / 2, c.y - m / 2, c.x + w / 2, c.y + m / 2, cell);
      for (DPOINT& q : cell) q = {q.x + origin.x, q.y + origin.y};
      if (turn != 0) RotateDPoints(turn, centre.x, centre.y, cell, 4);
      const DPOINT place{static_cast<double>(TruncateToInt(cell[3].x)), static_cast<double>(TruncateToInt(cell[3].y))};
      contours.clear();
      GlyphContours(dc, code, place, [&](std::vector<DPOINT>& points) {
        std::vector<POINT>& integer = contours.emplace_back(points.size());
        for (std::size_t k = 0; k < points.size(); ++k) {
          double x = points[k].x;
          double y = points[k].y;
          // Mirroring works on the finished points, after the turn; swapping the two would give a
          // different picture for a turned part. With the centre at x = 100, a point at 130 goes
          // to 70.
          if (m_wMirror & 1) x = 2 * centre.x - x;
          if (m_wMirror & 2) y = 2 * centre.y - y;
          integer[k] = {RoundHalfAway(x), RoundHalfAway(y)};
        }
      });
      visit(contours);
    }
  };
  const auto addCharacter = [&](const Contours& contours) {
    for (const std::vector<POINT>& points : contours) {
      dc->PolyBezier(points.data(), static_cast<int>(points.size()));
      dc->CloseFigure();
    }
  };
  if (gradationOnly) {
    // All characters go into one path here, so a single gradation runs across the whole text
    // instead of starting afresh in every glyph.
    FillPathWithGradation(dc, shared, m_style, [&] { eachCharacter(addCharacter); });
    return;
  }
  const CArtDrawingObjects objects(dc, shared, m_style, m_style.fillKind != ARTTEXTSTYLE::kGradation);
  eachCharacter([&](const Contours& contours) {
    // Each character gets a path of its own, so overlapping neighbours are filled separately and
    // do not cut holes in each other.
    dc->BeginPath();
    addCharacter(contours);
    dc->EndPath();
    dc->StrokeAndFillPath();
  });
}

int CTypeAlign::Draw(CDC* dc, double left, double top, double angle, WORD mirror, const ART_DRAW_BLOCK& block) {
  m_origin = {left, top};
  m_wMirror = mirror;
  m_dAngle = angle;
  // The flat glyphs and the 3D outlines start from the text offset, while the solid is set up with
  // the plain frame corner and the text size.
  const DPOINT origin{left + m_textOffset.x, top + m_textOffset.y};
  const COLORREF back = dc->GetBkColor();
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
  const CArtShared shared(m_dScale);
  int result = 1;
  if (m_style.IsThreeD()) {
    CText3D solid;
    solid.SetAngle(m_dAngle);
    solid.SetMirror(m_wMirror);
    solid.SetUp(m_style, m_origin.x, m_origin.y, m_textSize.x, m_textSize.y, &m_size3D, &m_offset3D);
    // The order matters: the outline storage must exist before it is filled, and it must be filled
    // before the solid is drawn. The first failure skips the rest but still reaches the restoring
    // calls at the end.
    if (!m_outlines.Allocate() || !BuildOutlines(dc, origin) ||
        !solid.Draw(dc, m_outlines.points.data(), &m_outlines.pointCount, m_outlines.perContour,
                    &m_outlines.contourCount)) {
      result = 0;
    } else {
      // Rounding waits until the solid has been drawn from the exact points; only the front face
      // uses whole units.
      m_outlines.Round();
      const bool gradation = m_style.fillKind == ARTTEXTSTYLE::kGradation;
      if (gradation) FillPathWithGradation(dc, shared, m_style, [&] { AddPolygonsToPath(dc, m_outlines); });
      const CArtDrawingObjects objects(dc, shared, m_style, !gradation);
      StrokeAndFillPolygons(dc, m_outlines);
    }
  } else {
    // A gradation takes two passes, first the colours and then the outline over them. This flat
    // branch leaves the result at 1.
    if (m_style.fillKind == ARTTEXTSTYLE::kGradation) DrawCharacters(dc, origin, block.centre, true);
    DrawCharacters(dc, origin, block.centre, false);
  }
  dc->SetBkColor(back);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  return result;
}
