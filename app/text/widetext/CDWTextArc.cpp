// Where a cluster of a wide-character text part goes on its arc: each line
// on a ring of its own within the band, the line's span placed by the
// alignment, each cluster at its centre angle and turned to stand on the
// ring.

#include <algorithm>
#include <cmath>

#include "app/drawlib/geometry/Angles.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/glyphs/TextContext.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// The ring of line k of n within the band: its outer and inner half widths
// (the band's boxes are squares about the circle centre).
struct Ring {
  double outer;
  double inner;
};

Ring LineRing(const TEXT_ARC_BAND& band, int k, int n, LONG side) {
  const double step = (band.outerRadius - band.innerRadius) / n;
  if (side == 1) {
    const double inner = band.innerRadius + k * step;
    return {inner + step, inner};
  }
  const double outer = band.outerRadius - k * step;
  return {outer, outer - step};
}

}  // namespace

DPOINT CCDWTextParts::GetArcClusterPosition(CDC* dc, int line, int unit, const WIDE_TEXT_LAYOUT& block,
                                            int shadowPass, const TEXT_TRANSFORM* transform, double* escapement) {
  *escapement = 0;
  const DPOINT off{kOffBand, kOffBand};
  // A part mirrored across its arc bends the other way: the arc's side is
  // flipped for the computation and put back after it.
  TEXTLAYOUT& layout = Layout();
  const TEXTLAYOUT kept = layout;
  const WORD mirror = GetMirrorFlags();
  if (IsHorizontal() && (mirror & kMirrorY)) FlipArcSide(0);
  if (!IsHorizontal() && (mirror & kMirrorX)) FlipArcSide(1);
  TEXT_ARC_BAND band{};
  const bool banded = GetArcBand(&band, 0);
  const LONG side = layout.arcSide;
  const DPOINT centre{layout.arcCentreX, layout.arcCentreY};
  layout = kept;
  if (!banded) return off;

  const WIDE_TEXT_LINE& l = block.lines[line];
  const Ring ring = LineRing(band, line, std::max<int>(block.lineCount, 1), side);
  const double r = (ring.outer + ring.inner) / 2;
  if (r <= 0) return off;
  const double a0 = band.startAngle;
  const double a1 = band.endAngle;
  const double d = l.width / r;
  double g = 0;
  switch (Format().alignment) {
    case TEXTFORMAT::kCentre: {
      const double middle = (a0 + (a1 < a0 ? a1 + kTwoPi : a1)) / 2;
      g = side == 1 ? middle - d / 2 : middle + d / 2;
      break;
    }
    case TEXTFORMAT::kEnd:
      g = side == 1 ? a1 - d : a0 + d;
      break;
    case TEXTFORMAT::kStart:
    case TEXTFORMAT::kJustified:
      g = side == 1 ? a0 : a1;
      break;
    default:
      break;
  }
  g = NormalizeRadians(g);

  const double advance = block.advances[unit];
  const double position = block.positions[unit];
  const double span = NormalizeRadians(a1 - a0);
  double u = (advance / 2 + position) / r;
  if (Format().alignment == TEXTFORMAT::kJustified) {
    const int k = CountLineClusters(line, block);
    if (k >= 2) {
      // Clusters before this one along the arc, in display order.
      const WORD* order = block.visualOrder + l.first;
      const int before = static_cast<int>(std::find(order, order + k, unit) - order);
      u += (span - d) / (k - 1) * before;
    }
  } else {
    // Clusters that would run off either end of the arc are not drawn.
    const double arcLength = span * r;
    double lineStart = 0;
    if (Format().alignment == TEXTFORMAT::kEnd) lineStart = arcLength - l.width;
    if (Format().alignment == TEXTFORMAT::kCentre) lineStart = (arcLength - l.width) / 2;
    if (lineStart + position < 0 || lineStart + position + advance > arcLength) return off;
  }
  const double t = NormalizeRadians(side == 1 ? g + u : g - u);

  const double radius = side == 0 ? ring.outer : ring.inner;
  DPOINT p{radius * std::cos(t), -radius * std::sin(t)};
  double e = 0;
  if (IsHorizontal()) {
    e = side == 0 ? t - kHalfPi : t + kHalfPi;
  } else {
    e = side == 0 ? t : t + kPi;
  }
  *escapement = NormalizeRadians(e);

  if (shadowPass && GetTextStyle().shadowOn) {
    const DPOINT s = ShadowOffset();
    p.x += AtLeastTwoUnits(dc, s.x);
    p.y += AtLeastTwoUnits(dc, s.y);
  }
  p.x += centre.x;
  p.y += centre.y;
  if (transform == nullptr) return p;

  // The cluster's cell hangs from its top-left corner: back along the text
  // by half the advance and down to the baseline, in the cluster's own
  // turn.
  const double cx = transform->cx;
  const double cy = transform->cy;
  if (transform->angle != 0) RotateDPoints(transform->angle, cx, cy, &p, 1);
  const double turn = NormalizeRadians(transform->angle + *escapement);
  RotateDPoints(-turn, cx, cy, &p, 1);
  (IsHorizontal() ? p.x : p.y) -= advance / 2;
  TEXTMETRICA tm{};
  {
    CFont font;
    CreateTextFont(dc, &font, turn * 180 / kPi);
    CSelectedFont selected(dc, &font);
    dc->GetTextMetrics(&tm);
  }
  AdjustToBaseline(l.height, &p, tm);
  RotateDPoints(turn, cx, cy, &p, 1);
  return p;
}
