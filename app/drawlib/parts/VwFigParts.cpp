// The figure part: records, editing and the archive record. Drawing and
// drag feedback are in VwFigPartsDraw.cpp.

#include "app/drawlib/parts/VwFigParts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/parts/VwFigureSupport.h"

IMPLEMENT_SERIAL(CVwFigParts, CVwRectParts, VERSIONABLE_SCHEMA)

namespace {

constexpr double kArcDirectionLength = 1000.0;
constexpr int kDefaultCorners = 5;
constexpr double kDefaultStarRatio = 38.0;

}  // namespace

// Zero arc points mean that no arc direction has been chosen yet; DrawShape relies on this.
CVwFigParts::CVwFigParts() : m_shape{} {
  InitFigAttributes(&m_pen, &m_arrow, &m_fill);
  m_shape.cornerCount = kDefaultCorners;
  m_shape.ratio = kDefaultStarRatio;
}

// The picture and the creation step are left out: the copy starts without a picture, which Clone
// attaches afterwards, and at step 0.
CVwFigParts::CVwFigParts(const CVwFigParts& src)
    : CVwRectParts(src),
      m_pen(src.m_pen),
      m_arrow(src.m_arrow),
      m_fill(src.m_fill),
      m_shape(src.m_shape),
      m_nShape(src.m_nShape) {}

CVwFigParts::~CVwFigParts() = default;

// The order of the records is the file format. The fill has to be read before the picture, because
// its mode decides whether a picture record follows.
void CVwFigParts::Serialize(CArchive& ar) {
  CVwRectParts::Serialize(ar);
  if (ar.IsStoring()) {
    WriteFigPen(ar, &m_pen);
    WriteFigArrow(ar, &m_arrow);
    WriteFigFill(ar, &m_fill);
    WriteFigShape(ar, &m_shape);
    ar << static_cast<DWORD>(m_nShape);
  } else {
    ReadFigPen(ar, &m_pen);
    ReadFigArrow(ar, &m_arrow);
    ReadFigFill(ar, &m_fill);
    ReadFigShape(ar, &m_shape);
    DWORD shape = 0;
    ar >> shape;
    m_nShape = static_cast<int>(shape);
  }
  m_image.Serialize(ar, m_fill.mode == 4);
}

// The frame before turning, with its edges in order. The roundness code needs widths and heights
// that are not negative, since they serve as upper limits for std::clamp.
DRECT CVwFigParts::Frame() const {
  DRECT box = PointBounds();
  NormalizeDRect(&box);
  return box;
}

// With the centre at (50,50), the point (80,90) is (30,40) away at distance 50 and gives
// (600,800).
DPOINT CVwFigParts::ArcDirection(const DPOINT& p) const {
  const DRECT f = Frame();
  const double dx = p.x - (f.left + f.right) / 2, dy = p.y - (f.top + f.bottom) / 2;
  const double length = std::hypot(dx, dy);
  // A click exactly on the centre still gets a direction, because (0,0) would be taken by
  // DrawShape as a click not yet made.
  if (length == 0) return {0, 100};
  return {dx * kArcDirectionLength / length, dy * kArcDirectionLength / length};
}

// The handle sits inward from the top right corner by the roundness percentage of half the width
// and half the height, and is then turned with the figure. A 200 by 100 frame with roundness
// (50,20) puts it 50 left of and 10 below the corner.
DPOINT CVwFigParts::GetRoundnessHandle() const {
  const DRECT f = Frame();
  const double hw = (f.right - f.left) / 2, hh = (f.bottom - f.top) / 2;
  const double ex = std::clamp(hw * m_shape.roundness.x / 100, 0.0, hw);
  const double ey = std::clamp(hh * m_shape.roundness.y / 100, 0.0, hh);
  DPOINT p = {f.right - ex, f.top + ey};
  if (m_dAngle != 0) RotateDPoints(DegreesToRadians(m_dAngle), (f.left + f.right) / 2, (f.top + f.bottom) / 2, &p, 1);
  return p;
}

// Reverses GetRoundnessHandle. The drag is added while the handle is still turned, since dx and dy
// are measured on the turned figure, and only then is the point turned back. The factor 200 stands
// for 100 percent of half a side: 50 from the right edge of a frame 200 wide gives 50. A side of
// length 0 gives 0.
DPOINT CVwFigParts::RoundnessAfterDrag(double dx, double dy) const {
  const DRECT f = Frame();
  DPOINT p = GetRoundnessHandle();
  p = {p.x + dx, p.y + dy};
  if (m_dAngle != 0) RotateDPoints(DegreesToUnrotateRadians(m_dAngle), (f.left + f.right) / 2, (f.top + f.bottom) / 2, &p, 1);
  const double w = f.right - f.left, h = f.bottom - f.top;
  const double rx = w != 0 ? (f.right - p.x) * 200 / w : 0;
  const double ry = h != 0 ? (p.y - f.top) * 200 / h : 0;
  return {std::clamp(rx, 0.0, 100.0), std::clamp(ry, 0.0, 100.0)};
}

void CVwFigParts::MovePoint(CVwEventDefine* sink, int index, double dx, double dy) {
  if (m_bLocked) return;
  if (index < 0) {
    // Here dx and dy are a position, not an offset. Placing this point ends the creation steps.
    m_shape.arcPoint2 = ArcDirection({dx, dy});
    m_nCreateStep = 0;
    return;
  }
  if (index == kRoundnessHandle) {
    if (m_nShape == kRoundRect && InDetailMode(sink)) m_shape.roundness = RoundnessAfterDrag(dx, dy);
    // Returns for the other shapes too, so that index 8 does not reach the rectangle part.
    return;
  }
  CVwRectParts::MovePoint(sink, index, dx, dy);
}

// Makes the frame a square on its shorter side, at least 1, and keeps the top left of the turned
// figure's bounding box in place. A frame from (0,0) to (80,50) turned by 90 degrees has its box
// at (15,-15); the 50 square's box starts at (0,0), so the points are shifted by (15,-15).
void CVwFigParts::RestoreStandardRatio() {
  DPOINT corners[4];
  GetFrame(corners, 0);
  DRECT before{};
  BoundingDRect(&before, corners, 4);
  const DRECT f = Frame();
  const double side = std::max(std::min(f.right - f.left, f.bottom - f.top), 1.0);
  m_pPoints[1] = {m_pPoints[0].x + side, m_pPoints[0].y + side};
  UpdateTransformedPoints();
  GetFrame(corners, 0);
  DRECT after{};
  BoundingDRect(&after, corners, 4);
  const double dx = before.left - after.left, dy = before.top - after.top;
  for (int i = 0; i < m_nPoints; ++i) m_pPoints[i] = {m_pPoints[i].x + dx, m_pPoints[i].y + dy};
  UpdateTransformedPoints();
}

void CVwFigParts::Mirror(CVwEventDefine*, int flag) {
  if (m_bLocked) return;
  m_dAngle = NormalizeDegrees(m_dAngle);
  m_wMirror ^= flag ? kMirrorX : kMirrorY;
  // Mirroring on both axes equals a half turn, so together with an angle of 180 they cancel out.
  if (m_dAngle == 180 && (m_wMirror & (kMirrorX | kMirrorY)) == (kMirrorX | kMirrorY)) {
    m_dAngle = 0;
    m_wMirror &= static_cast<WORD>(~(kMirrorX | kMirrorY));
  }
  if (IsArcShape()) {
    // A mirrored turn runs the other way, for example 30 becomes 330.
    if (m_dAngle != 0) m_dAngle = 360 - m_dAngle;
    if (flag) {
      m_shape.arcPoint1.x = -m_shape.arcPoint1.x;
      m_shape.arcPoint2.x = -m_shape.arcPoint2.x;
    } else {
      m_shape.arcPoint1.y = -m_shape.arcPoint1.y;
      m_shape.arcPoint2.y = -m_shape.arcPoint2.y;
    }
    // Mirroring reverses the direction in which the arc runs, so its ends change places. The arrow
    // position follows: 1 ^ 3 is 2 and 2 ^ 3 is 1.
    std::swap(m_shape.arcPoint1, m_shape.arcPoint2);
    if (m_arrow.position == 1 || m_arrow.position == 2) m_arrow.position ^= 3;
  } else {
    // Without an angle the flags alone record the flip, and BuildPolygonPoints and MirrorGradation
    // apply it when drawing.
    if (m_dAngle == 0) return;
    if (flag) {
      m_dAngle = 360 - m_dAngle;
    } else {
      // A top to bottom flip is expressed as a left to right flip plus a half turn: 30 becomes
      // 150, and 200 becomes 340, which keeps the angle from going negative.
      m_dAngle = m_dAngle <= 180 ? 180 - m_dAngle : 540 - m_dAngle;
    }
  }
  UpdateTransformedPoints();
}

void CVwFigParts::AddPoint(DPOINT p) {
  if (m_nCreateStep == 0) {
    CVwRectParts::AddPoint(p);
    return;
  }
  // Reached only after NextCreateStep has left step 0. Raising the step makes DrawHandleFeedback
  // preview the second arc point from here on.
  m_shape.arcPoint1 = ArcDirection(p);
  ++m_nCreateStep;
}

void CVwFigParts::ToggleClosed() {
  if (IsArcShape()) m_nShape = m_nShape == kArc ? kPie : m_nShape + 1;
}

int CVwFigParts::GetHandleCount(CVwEventDefine* sink) {
  if (!ShowsAllHandles(sink)) return 4;
  return InDetailMode(sink) && m_nShape == kRoundRect ? 9 : 8;
}

DPOINT* CVwFigParts::GetHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) {
  if (index == kRoundnessHandle && m_nShape == kRoundRect && ShowsAllHandles(sink)) {
    *out = GetRoundnessHandle();
    return out;
  }
  return CVwRectParts::GetHandlePoint(out, sink, index);
}

// A null step advances 0, 1, 2 and back to 0; any other pointer only asks whether arc clicks are
// still due.
int CVwFigParts::NextCreateStep(void* step) {
  if (!IsArcShape()) return 0;
  if (step == nullptr) m_nCreateStep = (m_nCreateStep + 1) % 3;
  return m_nCreateStep > 0 ? 1 : 0;
}

int CVwFigParts::ShouldDiscard() {
  return m_nShape == kPolygon || IsArcShape() ? 1 : CVwRectParts::ShouldDiscard();
}

void CVwFigParts::Invalidate(CVwEventDefine* sink, int) { InvalidateDrawFrame(this, sink); }

// The larger of the two margins is used, not their sum. Arrow heads count only for the open arc.
void CVwFigParts::GetDrawFrame(DPOINT out[4], double margin) {
  const double growth = DrawFrameGrowth(m_pen, m_arrow, m_nShape == kArc && m_arrow.position != 0);
  GetFrame(out, std::max(growth, margin));
}

CVwParts* CVwFigParts::Clone(int flag) {
  auto* copy = new CVwFigParts(*this);
  copy->m_image.CopyFrom(m_image, flag);
  return copy;
}

void CVwFigParts::ResetCreateSteps() {
  if (!IsArcShape()) return;
  m_nCreateStep = 0;
  m_shape.arcPoint1 = {0, 0};
  m_shape.arcPoint2 = {0, 0};
}

// The id decides what type out must point to. A result of 0 means that nothing was written.
int CVwFigParts::GetAttribute(int id, void* out, int extra) {
  switch (id) {
    case FigAttributeId::kFill: *static_cast<FIG_FILL*>(out) = m_fill; return 1;
    case FigAttributeId::kFillKind: *static_cast<int*>(out) = m_fill.mode == 3 ? 3 : 2; return 1;
    case FigAttributeId::kFillColor:
      if (extra != 0 && extra != 1) return 0;
      *static_cast<COLORREF*>(out) = extra == 0 ? m_fill.faceColor : m_fill.backColor;
      return 1;
    case FigAttributeId::kPen: *static_cast<FIG_PEN*>(out) = m_pen; return 1;
    default: return 0;
  }
}

// For the record ids, value carries the address of a record of the matching type, which is copied
// into the part.
int CVwFigParts::SetAttribute(int id, INT_PTR value, int extra) {
  switch (id) {
    case FigAttributeId::kFill: m_fill = *reinterpret_cast<const FIG_FILL*>(value); return 1;
    case FigAttributeId::kColorMap: {
      const auto* pairs = reinterpret_cast<const COLOR_PAIR*>(value);
      m_pen.color = MapColor(pairs, extra, m_pen.color);
      m_fill.faceColor = MapColor(pairs, extra, m_fill.faceColor);
      m_fill.backColor = MapColor(pairs, extra, m_fill.backColor);
      return 1;
    }
    case FigAttributeId::kPen: m_pen = *reinterpret_cast<const FIG_PEN*>(value); return 1;
    case FigAttributeId::kArrow: m_arrow = *reinterpret_cast<const FIG_ARROW*>(value); return 1;
    case FigAttributeId::kShape: m_shape = *reinterpret_cast<const FIG_SHAPE*>(value); return 1;
    default: return 0;
  }
}
