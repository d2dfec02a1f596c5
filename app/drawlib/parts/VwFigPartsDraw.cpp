// Drawing of the figure part: its shapes, the print gamma, the gradation as
// the mirror flags show it, and the tracking outlines of its drags.

#include <cmath>
#include <memory>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

bool IsZero(const DPOINT& p) { return p.x == 0 && p.y == 0; }

DPOINT Centre(const DRECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Keeps a value for the length of a scope and puts it back.
template <class T>
class Restore {
 public:
  explicit Restore(T& value) : m_ref(value), m_kept(value) {}
  // Restoring in the destructor also covers the early returns of DrawHandleFeedback.
  ~Restore() { m_ref = m_kept; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& m_ref;
  T m_kept;
};

}  // namespace

// Places the corners clockwise from the top of the frame. A star has twice as many points, the odd
// ones pulled in to the ratio. Five corners with ratio 38 in a 200 by 200 frame give ten points 36
// degrees apart: the first is 100 above the centre, the second is 22 right of it and 30 above.
std::vector<DPOINT> CVwFigParts::BuildPolygonPoints(const DRECT& frame, double angle, const DPOINT& centre) const {
  const DPOINT mid = Centre(frame);
  const double outerX = (frame.right - frame.left) / 2, outerY = (frame.bottom - frame.top) / 2;
  const double innerX = outerX * m_shape.ratio / 100, innerY = outerY * m_shape.ratio / 100;
  const bool star = m_shape.isStar != 0;
  // A negative corner count becomes 0 and gives an empty list.
  const int n = std::max(m_shape.cornerCount, 0) * (star ? 2 : 1);
  std::vector<DPOINT> points(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double q = i * kTwoPi / n;
    const bool inner = star && i % 2 == 1;
    // Offsets are cut to whole units toward the centre before any turning, so left and right
    // halves stay symmetric.
    const double dx = std::trunc(std::sin(q) * (inner ? innerX : outerX));
    const double dy = std::trunc(std::cos(q) * (inner ? innerY : outerY));
    points[static_cast<size_t>(i)] = {mid.x + dx, mid.y - dy};
  }
  // Only an unturned figure needs the half turn here; for a turned one, Mirror has already worked
  // it into the angle.
  if ((m_wMirror & kMirrorY) && angle == 0) RotateDPoints(kPi, mid.x, mid.y, points.data(), n);
  if (angle != 0) RotateDPoints(DegreesToRadians(angle), centre.x, centre.y, points.data(), n);
  return points;
}

void CVwFigParts::DrawShape(CVwFDC& fdc, const DRECT& frame, double angle, const DPOINT* centre) {
  const DPOINT c = centre != nullptr ? *centre : Centre(frame);
  const double w = frame.right - frame.left, h = frame.bottom - frame.top;
  switch (m_nShape) {
    case kRectangle: fdc.Rectangle(frame.left, frame.top, frame.right, frame.bottom, angle, c.x, c.y); return;
    case kRoundRect:
      // The full size of the corner ellipse is passed, twice the inset of the roundness handle:
      // for width 200 and roundness 50 that is 100 against 50.
      fdc.RoundRect(frame.left, frame.top, frame.right, frame.bottom, w * m_shape.roundness.x / 100,
                    h * m_shape.roundness.y / 100, angle, c.x, c.y);
      return;
    case kPolygon: {
      const std::vector<DPOINT> points = BuildPolygonPoints(frame, angle, c);
      fdc.Polygon(points.data(), static_cast<int>(points.size()), m_dAngle);
      return;
    }
    case kEllipse: fdc.Ellipse(frame.left, frame.top, frame.right, frame.bottom, angle, c.x, c.y); return;
    case kPie:
    case kChord:
    case kArc: break;
    default: return;
  }
  // No arc click has been made yet, so the whole ellipse is shown.
  if (IsZero(m_shape.arcPoint1) && IsZero(m_shape.arcPoint2)) {
    fdc.Ellipse(frame.left, frame.top, frame.right, frame.bottom, angle, c.x, c.y);
    return;
  }
  const DPOINT mid = Centre(frame);
  // Dividing by 2000 combines the direction length of 1000 with half a side, so the point falls on
  // the ellipse inscribed in the frame. For (600,800) in a 200 by 100 frame it lies (60,40) from
  // the centre.
  const DPOINT p1 = {mid.x + w * m_shape.arcPoint1.x / 2000, mid.y + h * m_shape.arcPoint1.y / 2000};
  if (IsZero(m_shape.arcPoint2)) {
    // The second click is still to come: a whole ellipse through its centre.
    fdc.Pie(frame.left, frame.top, frame.right, frame.bottom, p1.x, p1.y, p1.x, p1.y, angle, c.x, c.y);
    return;
  }
  const DPOINT p2 = {mid.x + w * m_shape.arcPoint2.x / 2000, mid.y + h * m_shape.arcPoint2.y / 2000};
  // The second arc point goes before the first in all three calls. The order selects which part of
  // the ellipse is drawn, which is why Mirror swaps the points.
  if (m_nShape == kPie) {
    fdc.Pie(frame.left, frame.top, frame.right, frame.bottom, p2.x, p2.y, p1.x, p1.y, angle, c.x, c.y);
  } else if (m_nShape == kChord) {
    fdc.Chord(frame.left, frame.top, frame.right, frame.bottom, p2.x, p2.y, p1.x, p1.y, angle, c.x, c.y);
  } else {
    fdc.Arc(frame.left, frame.top, frame.right, frame.bottom, p2.x, p2.y, p1.x, p1.y, angle, c.x, c.y);
  }
}

// Changes the caller's gradation and leaves the part alone. Angles are reflected about a base, so
// 30 becomes 150 for base 180 and 330 for base 360; an offset of 20 becomes 80.
void CVwFigParts::MirrorGradation(FIG_GRAD* grad, WORD mirror) const {
  if (grad->shape > 3) return;
  // Where this is false, Mirror has turned the figure by an extra half turn for a vertical flip,
  // so within the turned frame that flip shows as a horizontal one.
  const bool full = m_nShape == kPie || m_nShape == kChord || m_dAngle == 0;
  auto flipAngle = [&](double base) { grad->angle = NormalizeDegrees(base - grad->angle); };
  if (mirror & kMirrorX) {
    if (grad->shape != 1) flipAngle(180);
    if (grad->shape != 0) grad->offsetX = 100 - grad->offsetX;
  }
  if (mirror & kMirrorY) {
    if (grad->shape == 0) {
      flipAngle(full ? 360 : 180);
    } else if (full) {
      grad->offsetY = 100 - grad->offsetY;
      if (grad->shape != 1) flipAngle(360);
    } else {
      grad->offsetX = 100 - grad->offsetX;
      if (grad->shape != 1) flipAngle(180);
    }
  }
}

void CVwFigParts::Draw(CDC* dc, CVwEventDefine* sink) {
  const bool printing = dc->IsPrinting() != 0;
  const double printGamma = CLbxApp::GetCurrent()->m_dPrintGamma;
  // The colours are changed in the members themselves for printing, because the pen is handed to
  // the context from there; these guards put the screen colours back at the end.
  Restore<COLORREF> pen(m_pen.color), face(m_fill.faceColor), back(m_fill.backColor);
  // Declared at this level so that the print copy of the picture outlives the drawing that uses
  // its handle.
  CFillImageRef printCopy;
  HGLOBAL image = m_image.DibHandle();
  if (printing) {
    m_pen.color = ApplyPrintGamma(m_pen.color);
    m_fill.faceColor = ApplyPrintGamma(m_fill.faceColor);
    m_fill.backColor = ApplyPrintGamma(m_fill.backColor);
    const FillImageOps* ops = GetFillImageOps();
    if (m_fill.mode == 4 && printGamma != 1.0 && m_image.Get() != nullptr && ops != nullptr) {
      printCopy.Set(ops->cloneForPrint(m_image.Get(), printGamma));
      image = printCopy.DibHandle();
    }
  }
  // Taken after the gamma step so that it carries the adjusted colours. Being a copy, it can be
  // mirrored without changing the stored fill.
  FIG_FILL fill = FillForDrawing(m_fill, printing);
  MirrorGradation(&fill.grad, m_wMirror);
  CVwFDC fdc(dc->GetSafeHdc());
  fdc.m_dGamma = printing ? printGamma : 1.0;
  fdc.SetDrawFlags(sink != nullptr ? static_cast<DWORD>(sink->m_nState) : 0);
  fdc.SetAttributes(&m_pen, &m_arrow, &fill, image);
  DrawShape(fdc, Frame(), m_dAngle, nullptr);
}

void CVwFigParts::DrawOutline(CDC* dc, const DPOINT*) {
  CVwFDC fdc(dc->GetSafeHdc());
  fdc.SetTrackingStyle();
  DrawShape(fdc, Frame(), m_dAngle, nullptr);
}

// Recovers the unturned frame from turned points. The bounding box of a turned rectangle has the
// same centre as the rectangle, so turning the points back about it and measuring again gives the
// frame that DrawShape expects.
DRECT CVwFigParts::FrameOfTurnedCopy(std::vector<DPOINT> copy) const {
  const int n = static_cast<int>(copy.size());
  DRECT box{};
  BoundingDRect(&box, copy.data(), n);
  const DPOINT c = Centre(box);
  if (m_dAngle != 0) RotateDPoints(DegreesToUnrotateRadians(m_dAngle), c.x, c.y, copy.data(), n);
  BoundingDRect(&box, copy.data(), n);
  return box;
}

void CVwFigParts::DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  // The smaller factor is used for both directions, which keeps the proportions: 1.5 and 1.2 scale
  // by 1.2.
  const double m = sx <= sy ? sx : sy;
  std::vector<DPOINT> copy(GetPoints(), GetPoints() + m_nPoints);
  ScalePoints(ax, ay, copy.data(), m, m);
  const DRECT frame = FrameOfTurnedCopy(std::move(copy));
  DrawTrackingFeedback(sink, [&](CVwFDC& fdc) { DrawShape(fdc, frame, m_dAngle, nullptr); });
}

void CVwFigParts::DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) {
  if (index == -1 && IsArcShape()) {
    // DrawShape reads the arc points from the member, so the preview value is stored there for the
    // length of the drawing and then taken back.
    Restore<FIG_SHAPE> kept(m_shape);
    (m_nCreateStep >= 2 ? m_shape.arcPoint2 : m_shape.arcPoint1) = ArcDirection({dx, dy});
    DrawTrackingFeedback(sink, [&](CVwFDC& fdc) { DrawShape(fdc, Frame(), m_dAngle, nullptr); });
    return;
  }
  if (index == kRoundnessHandle) {
    Restore<FIG_SHAPE> kept(m_shape);
    m_shape.roundness = RoundnessAfterDrag(dx, dy);
    DrawTrackingFeedback(sink, [&](CVwFDC& fdc) { DrawShape(fdc, Frame(), m_dAngle, nullptr); });
    return;
  }
  DPOINT factors{1, 1};
  DPOINT anchor{};
  DPOINT offset{dx, dy};
  // Only the eight frame handles are left at this point; other indexes draw nothing.
  if (index < 0 || index > 7) return;
  ComputeHandleScale(&factors, index, &offset, &anchor);
  std::vector<DPOINT> copy(GetPoints(), GetPoints() + m_nPoints);
  // Scales along the figure's own turned axes, so the copy stays a rectangle that
  // FrameOfTurnedCopy can turn back.
  ScaleAlongAxes(copy.data(), anchor, factors.x, factors.y, m_dAngle);
  const DRECT frame = FrameOfTurnedCopy(std::move(copy));
  DrawTrackingFeedback(sink, [&](CVwFDC& fdc) { DrawShape(fdc, frame, m_dAngle, nullptr); });
}

// The frame stays as it is and only the angle passed on changes; the part's own angle is not
// touched.
void CVwFigParts::DrawRotateFeedback(CVwEventDefine* sink, double degrees) {
  DrawTrackingFeedback(sink, [&](CVwFDC& fdc) { DrawShape(fdc, Frame(), m_dAngle + degrees, nullptr); });
}
