// The arc of a disc-label text part: the circle through the frame's chord
// ends and the bulge point, the band the text fills, disc-centred arcs,
// mirroring, where each character goes, bounds, clipping, outline and the
// area it invalidates. Drags of the arc are in RodurevTextArcDrag.cpp.

#include <algorithm>
#include <cmath>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/view/VwView.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "app/text/glyphs/TextContext.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// Half the page of a disc label: a disc-centred arc stays within it.
constexpr double kDiscLimit = 4000;
// The widest chord a disc-centred arc may have, 8000: the diameter of the circle with radius
// kDiscLimit around the disc centre.
constexpr double kDiscSpan = 2 * kDiscLimit;
// How many handle sizes the repainted area is grown by on each side, so handles sitting on the
// arc's edge are repainted with it.
constexpr double kInvalidateHandleSizes = 3.0;

// Angles run counter-clockwise from the right while y grows downwards, hence the minus: at radius
// 10 and kHalfPi the point lies 10 above the centre.
DPOINT OnCircle(DPOINT centre, double radius, double angle) {
  return {centre.x + radius * std::cos(angle), centre.y - radius * std::sin(angle)};
}

DRECT BoxAround(DPOINT c, double r) { return {c.x - r, c.y - r, c.x + r, c.y + r}; }

void Turn(DPOINT* p, double degrees, DPOINT c) {
  if (degrees != 0) RotateDPoints(DegreesToRadians(degrees), c.x, c.y, p, 1);
}

POINT Truncated(DPOINT p) { return {TruncateToInt(p.x), TruncateToInt(p.y)}; }
POINT Rounded(DPOINT p) { return {RoundHalfAway(p.x), RoundHalfAway(p.y)}; }

}  // namespace

// Returns 0 and leaves the outputs untouched when no circle fits. When the first and last point
// coincide, the circle has p1-p2 as its diameter. Otherwise the centre is solved relative to p1:
// for (0,0), (5,-5), (10,0), d is 100, ux is 5 and uy is 0, so the centre is (5,0) and the radius
// 5.
int CircleFromThreePoints(const DPOINT& p1, const DPOINT& p2, const DPOINT& p3, DPOINT* centre, double* radius) {
  if (p1.x == p3.x && p1.y == p3.y && (p2.x != p1.x || p2.y != p1.y)) {
    *centre = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    *radius = std::hypot(p1.x - centre->x, p1.y - centre->y);
    return 1;
  }
  const double ax = p2.x - p1.x;
  const double ay = p2.y - p1.y;
  const double bx = p3.x - p1.x;
  const double by = p3.y - p1.y;
  const double d = 2 * (ax * by - ay * bx);
  // Zero means the three points lie on one line or are all equal; dividing by d would be
  // undefined. GetArcBand turns this into "no band".
  if (d == 0) return 0;
  const double a2 = ax * ax + ay * ay;
  const double b2 = bx * bx + by * by;
  const double ux = (by * a2 - ay * b2) / d;
  const double uy = (ax * b2 - bx * a2) / d;
  *centre = {p1.x + ux, p1.y + uy};
  *radius = std::hypot(ux, uy);
  return 1;
}

// Numbers the quarter of the circle an angle falls in: 1 top, 2 left, 3 bottom, with the right
// quarter split at angle 0 into 5 above and 4 below. An angle exactly on a border belongs to the
// quarter before it, so 45 degrees still gives 5.
int ArcSector(double angle) {
  angle = NormalizeRadians(angle);
  if (angle <= kPi / 4) return 5;
  if (angle <= 3 * kPi / 4) return 1;
  if (angle <= 5 * kPi / 4) return 2;
  if (angle <= 7 * kPi / 4) return 3;
  return 4;
}

// Builds the outer points of a polygon that, joined to the centre, covers the arc from start to
// end counter-clockwise. Start and end lie at half the diagonal of the square box, as do its
// corners. Neighbouring points are at most 90 degrees apart, so no edge cuts into the circle
// inscribed in the box. From 30 to 180 degrees it gives the start, the right-top and left-top
// corners and the end.
int ArcSectorPolygon(double start, double middle, double end, const DRECT& box, DPOINT out[6]) {
  const DPOINT c{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  const double r = std::sqrt(2.0) * (box.right - box.left) / 2;
  int n = 0;
  out[n++] = OnCircle(c, r, start);
  const int qs = ArcSector(start);
  const int qe = ArcSector(end);
  // Start and end in one quarter can mean a short arc or one that runs nearly or fully round. It
  // is short only if the end does not precede the start and the middle lies in that quarter too;
  // otherwise the corners must be walked.
  if (!(qs == qe && start <= end && ArcSector(middle) == qs)) {
    // The quarters counter-clockwise, each with the corner passed on the way
    // out of it (none between the two halves of the right quarter).
    static constexpr int kOrder[5] = {5, 1, 2, 3, 4};
    const DPOINT corners[5] = {{box.right, box.top}, {box.left, box.top}, {box.left, box.bottom},
                               {box.right, box.bottom}, {0, 0}};
    int i = static_cast<int>(std::find(kOrder, kOrder + 5, qs) - kOrder);
    // The body runs before the test, so an arc that starts and ends in the same quarter goes round
    // all four corners. With start and end that makes six points, the size of out.
    do {
      if (i != 4) out[n++] = corners[i];
      i = (i + 1) % 5;
    } while (kOrder[i] != qe);
  }
  out[n++] = OnCircle(c, r, end);
  return n;
}

DPOINT CRodurevTextParts::FrameCentre() const {
  const DRECT f = FrameRect();
  return {(f.left + f.right) / 2, (f.top + f.bottom) / 2};
}

// A mirror across the text's direction reverses the sense of the turn, so 30 degrees become 330.
// The mirror along the text is applied separately, by TransformArcPoint and TransformBand.
double CRodurevTextParts::ArcTransformDegrees() const {
  const bool flip = IsHorizontal() ? (m_wMirror & kMirrorY) != 0 : (m_wMirror & kMirrorX) != 0;
  return flip ? NormalizeDegrees(360 - m_dAngle) : m_dAngle;
}

// Takes a point of the unturned arc to its place on the page: first the turn about the frame
// centre, then the mirror along the text. With no turn the point stays as it is, mirror bits
// included.
void CRodurevTextParts::TransformArcPoint(DPOINT* p) const {
  if (m_dAngle == 0) return;
  const DPOINT c = FrameCentre();
  Turn(p, ArcTransformDegrees(), c);
  if (IsHorizontal() && (m_wMirror & kMirrorX)) p->x = 2 * c.x - p->x;
  if (!IsHorizontal() && (m_wMirror & kMirrorY)) p->y = 2 * c.y - p->y;
}

// The arc centre is stored relative to the frame's left-top, so it moves along with the frame and
// the arc keeps its shape.
void CRodurevTextParts::ShiftFrame(double dx, double dy) {
  DRECT f = FrameRect();
  f.left += dx;
  f.right += dx;
  f.top += dy;
  f.bottom += dy;
  SetFrameRect(f);
}

// Takes a page point and stores it relative to the current frame. Call it after the frame has its
// final place, since a later frame change moves the centre too.
void CRodurevTextParts::SetArcCentre(DPOINT centre) {
  const DRECT f = FrameRect();
  m_layout.arcCentreX = centre.x - f.left;
  m_layout.arcCentreY = centre.y - f.top;
}

// Finds the bulge point: the chord's middle moved out to the circle through the chord's ends. Side
// 1 bulges down for horizontal text and left for vertical text. With a frame of (0,0)-(60,20) and
// the centre at (30,50), the radius is hypot(30,40) = 50, so side 0 gives (30,0). Text that is not
// an arc gives the frame centre, whatever transform says.
DPOINT* CRodurevTextParts::GetArcHandlePoint(DPOINT* out, int transform) {
  const DRECT f = FrameRect();
  const DPOINT c = FrameCentre();
  if (m_layout.mode != TEXTLAYOUT::kArc) {
    *out = c;
    return out;
  }
  const DPOINT o{f.left + m_layout.arcCentreX, f.top + m_layout.arcCentreY};
  if (IsHorizontal()) {
    const double r = std::hypot(o.x - f.left, o.y - c.y);
    *out = {c.x, m_layout.arcSide == 1 ? o.y + r : o.y - r};
  } else {
    const double r = std::hypot(o.x - c.x, o.y - f.top);
    *out = {m_layout.arcSide == 1 ? o.x - r : o.x + r, c.y};
  }
  if (transform) TransformArcPoint(out);
  return out;
}

// The circle through the chord ends is the middle line of the band, so the text thickness t goes
// half outwards and half inwards. The angles are ordered so that the band runs counter-clockwise
// from start to end, which the span, bounds and clipping code relies on.
TEXT_ARC_BAND CRodurevTextParts::BandOfCircle(DPOINT centre, double radius, DPOINT s, DPOINT e, DPOINT b,
                                              double t) const {
  TEXT_ARC_BAND band{};
  band.centre = centre;
  band.outerRadius = radius + t / 2;
  band.innerRadius = radius - t / 2;
  band.startAngle = LineAngle(centre.x, centre.y, e.x, e.y);
  band.endAngle = LineAngle(centre.x, centre.y, s.x, s.y);
  // An arc bulging up runs from its right end over the top to its left end;
  // one bulging down from its left end under the bottom to its right end.
  if (IsHorizontal() ? b.y > s.y : b.x < s.x) std::swap(band.startAngle, band.endAngle);
  band.outer = BoxAround(centre, band.outerRadius);
  band.inner = BoxAround(centre, band.innerRadius);
  band.outerStart = OnCircle(centre, band.outerRadius, band.startAngle);
  band.outerEnd = OnCircle(centre, band.outerRadius, band.endAngle);
  band.innerStart = OnCircle(centre, band.innerRadius, band.startAngle);
  band.innerEnd = OnCircle(centre, band.innerRadius, band.endAngle);
  return band;
}

// Moves the band's points as TransformArcPoint would, then derives the boxes and angles again from
// them. The radii need no change, because turning and mirroring keep lengths.
void CRodurevTextParts::TransformBand(TEXT_ARC_BAND* band, DPOINT c) const {
  if (m_dAngle == 0) return;
  const double degrees = ArcTransformDegrees();
  for (DPOINT* p : {&band->centre, &band->outerStart, &band->outerEnd, &band->innerStart, &band->innerEnd})
    Turn(p, degrees, c);
  const bool mirrorX = IsHorizontal() && (m_wMirror & kMirrorX);
  const bool mirrorY = !IsHorizontal() && (m_wMirror & kMirrorY);
  if (mirrorX || mirrorY) {
    for (DPOINT* p : {&band->centre, &band->outerStart, &band->outerEnd, &band->innerStart, &band->innerEnd}) {
      if (mirrorX) p->x = 2 * c.x - p->x;
      if (mirrorY) p->y = 2 * c.y - p->y;
    }
    // A mirror reverses the running direction, so the ends change places to keep the band
    // counter-clockwise from start to end.
    std::swap(band->outerStart, band->outerEnd);
    std::swap(band->innerStart, band->innerEnd);
  }
  band->outer = BoxAround(band->centre, band->outerRadius);
  band->inner = BoxAround(band->centre, band->innerRadius);
  band->startAngle = LineAngle(band->centre.x, band->centre.y, band->outerStart.x, band->outerStart.y);
  band->endAngle = LineAngle(band->centre.x, band->centre.y, band->outerEnd.x, band->outerEnd.y);
}

// The chord runs through the middle of the frame along the text. For straight text the handle is
// the frame centre, which lies on that chord, so no circle is found and the result is false;
// callers need no check of the mode.
bool CRodurevTextParts::GetArcBand(TEXT_ARC_BAND* band, int transform) {
  const DRECT f = FrameRect();
  const DPOINT c = FrameCentre();
  const DPOINT s = IsHorizontal() ? DPOINT{f.left, c.y} : DPOINT{c.x, f.top};
  const DPOINT e = IsHorizontal() ? DPOINT{f.right, c.y} : DPOINT{c.x, f.bottom};
  DPOINT b{};
  GetArcHandlePoint(&b, 0);
  DPOINT o{};
  double r = 0;
  if (!CircleFromThreePoints(s, b, e, &o, &r)) return false;
  *band = BandOfCircle(o, r, s, e, b, GetTextBlockHeight());
  if (transform) TransformBand(band, c);
  return true;
}

// Bends a straight one-line text of a disc-centred part into an arc around the page origin, which
// is the disc centre. Returns 1 if the part is an arc afterwards and 0 if it does not qualify.
// Flag 1 puts the frame's centre on the origin, giving a half circle; other values only centre it
// along the text and keep its distance.
int CRodurevTextParts::SetArcLayout(int flag) {
  if (!m_bDiscCentred) return 0;
  if (m_layout.mode == TEXTLAYOUT::kArc) {
    AdjustArcPosition();
    return 1;
  }
  if (m_layout.mode != TEXTLAYOUT::kStraight || m_bMultiLine) return 0;
  DPOINT corners[4];
  GetFrame(corners, 0);
  // The middle of a diagonal is the centre of the frame even when the frame is turned.
  const DPOINT c{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  if (flag == 1) {
    ShiftFrame(-c.x, -c.y);
  } else if (IsHorizontal()) {
    ShiftFrame(-c.x, 0);
  } else {
    ShiftFrame(0, -c.y);
  }
  m_layout.mode = TEXTLAYOUT::kArc;
  if (flag == 1) {
    m_layout.arcSide = 0;
  } else {
    // The arc bulges away from the disc centre: horizontal text below it gets side 1, and so does
    // vertical text to its left.
    m_layout.arcSide = (IsHorizontal() ? c.y > 0 : c.x < 0) ? 1 : 0;
  }
  // Must follow the shifts above, because the centre is stored relative to the frame.
  SetArcCentre({0, 0});
  UpdateTransformedPoints();
  AdjustArcPosition();
  return 1;
}

// Brings the circle centre of a disc-centred arc back to the page origin after a change, cutting
// an overlong chord and a bulge beyond the disc limit on the way. The steps work on the unturned
// arc; the turn is made up for last. Other parts are left alone, so callers need not check.
void CRodurevTextParts::AdjustArcPosition() {
  if (!m_bDiscCentred || m_layout.mode != TEXTLAYOUT::kArc) return;
  DRECT f = FrameRect();
  ShiftFrame(-(f.left + m_layout.arcCentreX), -(f.top + m_layout.arcCentreY));
  f = FrameRect();
  // A chord over 8000 is cut to run from -4000 to 4000, and the centre is then stored anew because
  // the frame's left-top has moved.
  if (IsHorizontal() ? f.right - f.left > kDiscSpan : f.bottom - f.top > kDiscSpan) {
    if (IsHorizontal()) {
      f.left = -kDiscLimit;
      f.right = kDiscLimit;
    } else {
      f.top = -kDiscLimit;
      f.bottom = kDiscLimit;
    }
    SetFrameRect(f);
    SetArcCentre({0, 0});
  }
  DPOINT b{};
  GetArcHandlePoint(&b, 0);
  if (std::hypot(b.x, b.y) > kDiscLimit) {
    const double v = IsHorizontal() ? b.y : b.x;
    // The signed excess of the bulge: at 4500 the frame shifts by -500, at -4500 by 500. The
    // centre is put back on the origin afterwards, so the radius follows from the moved chord.
    const double shift = v > 0 ? kDiscLimit - v : -kDiscLimit - v;
    if (IsHorizontal()) {
      ShiftFrame(0, shift);
    } else {
      ShiftFrame(shift, 0);
    }
    SetArcCentre({0, 0});
  }
  // The turn is about the frame centre, so it carries the circle centre away from the origin.
  // Shifting the frame by the opposite amount puts the turned centre back there.
  if (m_dAngle != 0) {
    DPOINT o{0, 0};
    TransformArcPoint(&o);
    ShiftFrame(-o.x, -o.y);
  }
}

// Mirrors the stored arc across the text: axis 1 left-right for vertical text, axis 0 up-down for
// horizontal text; other pairings do nothing. In a frame 20 high a centre at 50 goes to -30, which
// is 40 from the middle both times, so the radius stays. A second call restores the arc.
void CRodurevTextParts::FlipArcSide(int axis) {
  const DRECT f = FrameRect();
  if (axis == 1 && !IsHorizontal()) {
    m_layout.arcCentreX = (f.right - f.left) - m_layout.arcCentreX;
    m_layout.arcSide = m_layout.arcSide ? 0 : 1;
  } else if (axis == 0 && IsHorizontal()) {
    m_layout.arcCentreY = (f.bottom - f.top) - m_layout.arcCentreY;
    m_layout.arcSide = m_layout.arcSide ? 0 : 1;
  }
}

// Toggles the left-right mirror, which swaps the bulge side of vertical text, then centres the arc
// on the disc again.
void CRodurevTextParts::MirrorX() {
  m_wMirror ^= kMirrorX;
  // Both mirrors together equal a half turn, so with an angle of 180 they cancel out and the part
  // is stored as plain and unturned.
  if (m_dAngle == 180 && (m_wMirror & (kMirrorX | kMirrorY)) == (kMirrorX | kMirrorY)) {
    m_wMirror &= static_cast<WORD>(~(kMirrorX | kMirrorY));
    CVwRectParts::SetAngle(0);
  }
  if (m_layout.mode == TEXTLAYOUT::kArc) FlipArcSide(1);
  AdjustArcPosition();
}

// The up-down counterpart of MirrorX; here it is horizontal text whose bulge changes side.
void CRodurevTextParts::MirrorY() {
  m_wMirror ^= kMirrorY;
  if (m_dAngle == 180 && (m_wMirror & (kMirrorX | kMirrorY)) == (kMirrorX | kMirrorY)) {
    m_wMirror &= static_cast<WORD>(~(kMirrorX | kMirrorY));
    CVwRectParts::SetAngle(0);
  }
  if (m_layout.mode == TEXTLAYOUT::kArc) FlipArcSide(0);
  AdjustArcPosition();
}

DPOINT CRodurevTextParts::GetArcCharacterPosition(CDC* dc, int line, int index, int pathFlag, int shadowPass,
                                                  const TEXT_TRANSFORM* transform, double* turn) {
  *turn = 0;
  // MirrorX and MirrorY flip the stored side when mirroring across the text. That flip is undone
  // for the band computed here, and the layout is put back before any return; side has to be read
  // before that.
  const TEXTLAYOUT kept = m_layout;
  if (IsHorizontal() && (m_wMirror & kMirrorY)) FlipArcSide(0);
  if (!IsHorizontal() && (m_wMirror & kMirrorX)) FlipArcSide(1);
  TEXT_ARC_BAND band{};
  const bool banded = GetArcBand(&band, 0);
  const LONG side = m_layout.arcSide;
  m_layout = kept;
  const int i = CharacterByte(line, index);
  if (!banded || i < 0) return {kOffBand, kOffBand};

  const TEXT_LAYOUT_AREA& area = MeasureArea(dc);
  const double a1 = band.startAngle;
  const double a2 = band.endAngle;
  const double r = (band.outerRadius + band.innerRadius) / 2;
  if (r <= 0) return {kOffBand, kOffBand};
  const double width = area.LineAt(line).width;
  // The angle the line takes up, measured at the middle of the band, as are the character
  // positions below.
  const double u = width / r;
  double w = 0;
  switch (m_format.alignment) {
    case TEXTFORMAT::kCentre: {
      // An arc may pass angle 0: from 315 to 45 degrees the end counts as 405, which makes the
      // middle 360, that is 0, and not 180.
      const double a2Unwrapped = a2 < a1 ? a2 + kTwoPi : a2;
      const double mid = NormalizeRadians((a1 + a2Unwrapped) / 2);
      // w is the angle where the line begins. Text on side 1 reads counter-clockwise from the
      // start angle, text on side 0 clockwise from the end angle, so the signs are opposite in
      // each case.
      w = side == 1 ? mid - u / 2 : mid + u / 2;
      break;
    }
    case TEXTFORMAT::kEnd:
      w = side == 1 ? a2 - u : a1 + u;
      break;
    case TEXTFORMAT::kStart:
    case TEXTFORMAT::kJustified:
      w = side == 1 ? a1 : a2;
      break;
    default:
      w = 0;
      break;
  }
  const double position = area.PositionAt(i);
  const double advance = area.AdvanceAt(i);
  const double q = (position + advance / 2) / r;
  const double span = NormalizeRadians(a2 - a1);
  double a = 0;
  if (m_format.alignment == TEXTFORMAT::kJustified) {
    // The unused angle is shared between the gaps: with a span of 90 degrees, a line of 60 and
    // four characters, each gap is 10 degrees. A lone character at index 0 gets no shift.
    const double free = span - u;
    const int n = CountLineCharacters(line);
    const double g = n >= 2 ? free / (n - 1) : free;
    a = side == 1 ? w + q + index * g : w - q - index * g;
  } else {
    a = side == 1 ? w + q : w - q;
    const double s = span * r;
    double lineStart = 0;
    if (m_format.alignment == TEXTFORMAT::kEnd) lineStart = s - width;
    if (m_format.alignment == TEXTFORMAT::kCentre) lineStart = (s - width) / 2;
    const double start = lineStart + position;
    if (start < 0 || start + advance > s) return {kOffBand, kOffBand};
  }
  a = NormalizeRadians(a);
  // The tops of the letters point outwards on side 0 and towards the centre on side 1, so the top
  // edge lies on the outer or the inner circle.
  const double anchor = side == 0 ? band.outerRadius : band.innerRadius;
  DPOINT p{anchor * std::cos(a), -anchor * std::sin(a)};
  double k = 0;
  if (IsHorizontal()) {
    // The turn is zero at the bulge: at the top of a side 0 arc a is 90 degrees and at the bottom
    // of a side 1 arc 270, and both give an upright letter.
    k = side == 0 ? a - kHalfPi : a + kHalfPi;
  } else {
    k = side == 0 ? a : a + kPi;
  }
  k = NormalizeRadians(k);
  *turn = k;

  const double h = LineHeight();
  // Added before any turn of the single letter, so the shadow falls in one direction all along the
  // arc.
  if (shadowPass && m_style.shadowOn) {
    p.x += AtLeastTwoPixels(dc, h * m_style.shadowX / 100);
    p.y += AtLeastTwoPixels(dc, h * m_style.shadowY / 100);
  }
  const DRECT f = FrameRect();
  // The circle centre relative to the frame's left-top.
  p.x += band.centre.x - f.left;
  p.y += band.centre.y - f.top;
  // Without a transform the result is the middle of the letter's top edge relative to the frame,
  // with no shift to its left edge or baseline.
  if (transform == nullptr) return p;

  const DPOINT c{transform->cx, transform->cy};
  if (transform->angle != 0) RotateDPoints(transform->angle, c.x, c.y, &p, 1);
  const double n = NormalizeRadians(k + transform->angle);
  // Turns the page so that the letter stands upright. Half its advance and the baseline shift can
  // then be applied along plain axes, and the last rotation turns the point back.
  RotateDPoints(-n, c.x, c.y, &p, 1);
  (IsHorizontal() ? p.x : p.y) -= advance / 2;
  TEXTMETRICA tm{};
  {
    CFont font;
    CreateTextFont(dc, &font, n * 180 / kPi);
    // Declared after the font, so it is destroyed first and the font is no longer in use by this
    // guard when it goes.
    CSelectedFont selected(dc, &font);
    dc->GetTextMetrics(&tm);
  }
  AdjustToBaseline(pathFlag, m_work.LineAt(line).height, h, &p, tm);
  RotateDPoints(n, c.x, c.y, &p, 1);
  return p;
}

// Widens the band for effects around the letters. The larger of two opposite margins counts for
// both sides, so the band grows evenly across and along the text.
void CRodurevTextParts::InflateArcBand(CDC* dc, TEXT_ARC_BAND* band) {
  const DRECT m = GetEffectMargins(dc, 1);
  if (m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0) return;
  const double across = IsHorizontal() ? std::max(m.top, m.bottom) : std::max(m.left, m.right);
  const double along = IsHorizontal() ? std::max(m.left, m.right) : std::max(m.top, m.bottom);
  band->outerRadius += across;
  band->innerRadius -= across;
  if (band->outerRadius > 0) {
    // Turns a length along the outer circle into an angle: 10 on a radius of 100 is 0.1 radian.
    // The radius is the one already widened.
    const double angle = along / band->outerRadius;
    if (NormalizeRadians(band->endAngle - band->startAngle) > 2 * angle) {
      band->startAngle = NormalizeRadians(band->startAngle - angle);
      band->endAngle = NormalizeRadians(band->endAngle + angle);
    }
  }
  // The boxes and corner points depend on the radii and angles changed above and must be renewed
  // with them.
  band->outer = BoxAround(band->centre, band->outerRadius);
  band->inner = BoxAround(band->centre, band->innerRadius);
  band->outerStart = OnCircle(band->centre, band->outerRadius, band->startAngle);
  band->outerEnd = OnCircle(band->centre, band->outerRadius, band->endAngle);
  band->innerStart = OnCircle(band->centre, band->innerRadius, band->startAngle);
  band->innerEnd = OnCircle(band->centre, band->innerRadius, band->endAngle);
}

// The box of the band is that of its four corners, widened by the right, top, left and bottom
// points of the outer circle that the arc passes over.
DRECT CRodurevTextParts::LayoutBoundsOf(const TEXT_ARC_BAND& band) const {
  const DPOINT& c = band.centre;
  const double a1 = LineAngle(c.x, c.y, band.outerStart.x, band.outerStart.y);
  const double a2 = LineAngle(c.x, c.y, band.outerEnd.x, band.outerEnd.y);
  auto quadrant = [](double a) {
    if (a < kHalfPi) return 0;
    if (a <= kPi) return 1;
    if (a <= 3 * kHalfPi) return 2;
    return 3;
  };
  // Ending in the starting quadrant but not after the start means the arc has gone round past the
  // four extreme points, so the outer circle's box is the answer.
  if (quadrant(a1) == quadrant(a2) && a2 <= a1) return band.outer;
  const DPOINT corners[4] = {band.outerStart, band.outerEnd, band.innerStart, band.innerEnd};
  DRECT bounds{};
  BoundingDRect(&bounds, corners, 4);
  for (int k = 0; k < 4; ++k) {
    const double t = k * kHalfPi;
    // An arc with a1 > a2 crosses angle 0: from 300 to 60 degrees it passes 0 but not 90, 180 or
    // 270.
    const bool passed = a1 <= a2 ? (a1 <= t && t <= a2) : (t >= a1 || t <= a2);
    if (!passed) continue;
    const DPOINT e = OnCircle(c, band.outerRadius, t);
    bounds.left = std::min(bounds.left, e.x);
    bounds.top = std::min(bounds.top, e.y);
    bounds.right = std::max(bounds.right, e.x);
    bounds.bottom = std::max(bounds.bottom, e.y);
  }
  return bounds;
}

DRECT CRodurevTextParts::GetLayoutBounds(CVwEventDefine* sink) {
  if (m_layout.mode != TEXTLAYOUT::kArc) {
    // Asked of arcs only; anything else answers its drawn frame's box.
    DPOINT corners[4];
    GetDrawFrame(corners, 0);
    DRECT box{};
    return *BoundingDRect(&box, corners, 4);
  }
  DRECT bounds{};
  WithMeasuringDC(sink, [&](CDC* dc) {
    CFont font;
    CreateTextFont(dc, &font, m_dAngle);
    CSelectedFont selected(dc, &font);
    const SHORT spacing = m_format.charSpacing;
    // Justified text gets its gaps from the free angle of the arc, so the set spacing is left out
    // of this layout and restored right after it.
    if (m_format.alignment == TEXTFORMAT::kJustified) m_format.charSpacing = 0;
    LayoutText(dc, 1, 0);
    m_format.charSpacing = spacing;
    TEXT_ARC_BAND band{};
    if (!GetArcBand(&band, 1)) {
      DPOINT corners[4];
      GetFrame(corners, 0);
      BoundingDRect(&bounds, corners, 4);
      return;
    }
    InflateArcBand(dc, &band);
    bounds = LayoutBoundsOf(band);
  });
  return bounds;
}

// Limits drawing to the sector between the band's ends, within the clip already set. The polygon's
// outer edges lie beyond the band, so it cuts at the two ends and not along the letters. Without
// an arc the clip is unchanged.
void CRodurevTextParts::ClipToArcSector(CDC* dc) {
  TEXT_ARC_BAND band{};
  if (!GetArcBand(&band, 1)) return;
  InflateArcBand(dc, &band);
  DPOINT b{};
  GetArcHandlePoint(&b, 1);
  const double middle = LineAngle(band.centre.x, band.centre.y, b.x, b.y);
  DPOINT polygon[6];
  const int n = ArcSectorPolygon(band.startAngle, middle, band.endAngle, band.outer, polygon);
  dc->BeginPath();
  dc->MoveTo(Rounded(band.centre));
  for (int i = 0; i < n; ++i) dc->LineTo(Rounded(polygon[i]));
  dc->CloseFigure();
  dc->EndPath();
  dc->SelectClipPath(RGN_AND);
}

// The box is that of the unturned arc: from the chord to the bulge, grown by half the text height
// and the margin. If no circle fits, the plain frame is returned without the margin.
DRECT CRodurevTextParts::ArcDrawBox(double margin) {
  const DRECT f = FrameRect();
  const DPOINT c = FrameCentre();
  const bool horizontal = IsHorizontal();
  const DPOINT s = horizontal ? DPOINT{f.left, c.y} : DPOINT{c.x, f.top};
  const DPOINT e = horizontal ? DPOINT{f.right, c.y} : DPOINT{c.x, f.bottom};
  DPOINT b{};
  GetArcHandlePoint(&b, 0);
  DPOINT o{};
  double r = 0;
  if (!CircleFromThreePoints(s, b, e, &o, &r)) return f;
  DRECT box{};
  const LONG side = m_layout.arcSide;
  if (horizontal) {
    box = {f.left, std::min(c.y, b.y), f.right, std::max(c.y, b.y)};
    // The chord lies on the far side of the circle centre from the bulge, so the arc is more than
    // a half circle and sticks out past the chord's ends; the full diameter is needed.
    if ((side == 1 && c.y < o.y) || (side == 0 && c.y > o.y)) {
      box.left = o.x - r;
      box.right = o.x + r;
    }
  } else {
    box = {std::min(c.x, b.x), f.top, std::max(c.x, b.x), f.bottom};
    if ((side == 1 && c.x > o.x) || (side == 0 && c.x < o.x)) {
      box.top = o.y - r;
      box.bottom = o.y + r;
    }
  }
  const double grow = GetTextBlockHeight() / 2 + margin;
  InflateDRectXY(&box, grow, grow);
  return box;
}

// GDI draws arcs counter-clockwise by default, which matches the order of the band's ends. The two
// short lines close the band at its ends.
void CRodurevTextParts::DrawArcOutline(CDC* dc) {
  TEXT_ARC_BAND band{};
  if (!GetArcBand(&band, 1)) return;
  RECT outer{};
  RECT inner{};
  DRectToRect(band.outer, &outer);
  DRectToRect(band.inner, &inner);
  dc->Arc(&outer, Truncated(band.outerStart), Truncated(band.outerEnd));
  dc->Arc(&inner, Truncated(band.innerStart), Truncated(band.innerEnd));
  dc->MoveTo(Truncated(band.outerStart));
  dc->LineTo(Truncated(band.innerStart));
  dc->MoveTo(Truncated(band.outerEnd));
  dc->LineTo(Truncated(band.innerEnd));
}

// Repaints the box around the band's actual region, or around the whole outer circle if the region
// can't be made. The box is grown in logical units and converted back to the device units
// InvalidateRect takes.
void CRodurevTextParts::InvalidateArc(CVwEventDefine* sink, int) {
  if (sink == nullptr || sink->GetView() == nullptr) return;
  CVwClientDC dc(sink->GetView());
  TEXT_ARC_BAND band{};
  if (!GetArcBand(&band, 1)) return;
  InflateArcBand(dc.Get(), &band);
  DPOINT handle{};
  sink->GetHandleSize(&handle, this);
  const DRECT m = GetEffectMargins(dc.Get(), 1);
  auto grow = [&](DRECT* r) {
    InflateDRectXY(r, kInvalidateHandleSizes * handle.x, kInvalidateHandleSizes * handle.x);
    InflateDRectByRect(r, &m);
  };
  // The pie of each circle between the band's ends; the band is what lies
  // in one of them only.
  auto pieRegion = [&](const DRECT& box, DPOINT from, DPOINT to, CRgn* rgn) {
    RECT r{};
    DRectToRect(box, &r);
    dc->BeginPath();
    dc->Pie(&r, Truncated(from), Truncated(to));
    dc->EndPath();
    // The region made from a path is in device units, and Attach hands its ownership to the CRgn.
    // A failure here leads to the fallback below.
    const HRGN made = PathToRegion(dc->GetSafeHdc());
    return made != nullptr && rgn->Attach(made);
  };
  CRgn outer;
  CRgn inner;
  RECT area{};
  bool done = false;
  if (pieRegion(band.outer, band.outerStart, band.outerEnd, &outer) &&
      pieRegion(band.inner, band.innerStart, band.innerEnd, &inner)) {
    CRgn ring;
    // CombineRgn needs an existing region as its target, so an empty one is made first.
    ring.CreateRectRgn(0, 0, 0, 0);
    if (ring.CombineRgn(&outer, &inner, RGN_XOR) != ERROR && ring.GetRgnBox(&area) != ERROR) {
      dc->DPtoLP(&area);
      DRECT box{static_cast<double>(area.left), static_cast<double>(area.top), static_cast<double>(area.right),
                static_cast<double>(area.bottom)};
      // The mapping may reverse an axis, and growing a box with swapped edges would shrink it.
      NormalizeDRect(&box);
      grow(&box);
      sink->RectLPtoDP(&box);
      DRectToRect(box, &area);
      done = true;
    }
  }
  if (!done) {
    DRECT box = band.outer;
    grow(&box);
    sink->RectLPtoDP(&box);
    DRectToRect(box, &area);
  }
  sink->GetView()->InvalidateRect(&area, TRUE);
}

// Shows the outline of the band turned by the given angle, about the disc centre for a
// disc-centred part and otherwise about the frame centre. The band itself is not changed.
void CRodurevTextParts::DrawArcRotateFeedback(CVwEventDefine* sink, double degrees) {
  TEXT_ARC_BAND band{};
  if (!GetArcBand(&band, 1)) return;
  const DPOINT about = m_bDiscCentred ? DPOINT{0, 0} : FrameCentre();
  DrawTrackingFeedback(sink, [&](CFDC& fdc) {
    const DRECT& o = band.outer;
    const DRECT& i = band.inner;
    fdc.Arc(o.left, o.top, o.right, o.bottom, band.outerStart.x, band.outerStart.y, band.outerEnd.x,
            band.outerEnd.y, degrees, about.x, about.y);
    fdc.Arc(i.left, i.top, i.right, i.bottom, band.innerStart.x, band.innerStart.y, band.innerEnd.x,
            band.innerEnd.y, degrees, about.x, about.y);
    // The arc calls take the turn as arguments, but the lines do not, so their ends are turned
    // here first. The points are paired as start edge and end edge.
    DPOINT ends[4] = {band.outerStart, band.innerStart, band.outerEnd, band.innerEnd};
    RotateDPoints(DegreesToRadians(degrees), about.x, about.y, ends, 4);
    fdc.Line(ends[0].x, ends[0].y, ends[1].x, ends[1].y);
    fdc.Line(ends[2].x, ends[2].y, ends[3].x, ends[3].y);
  });
}
