/*
 * Keeps, edits, draws and stores a segment between two points, with a pen and arrow heads. The
 * editing calls pass over the rectangle part and go straight to CVwParts, which changes the points
 * and then calls ApplyTransformedPoints. Here GetPoints hands out m_pPoints itself, and
 * ApplyTransformedPoints copies it to m_pRotated and sets m_dAngle to 0, so the direction is
 * worked out from the two ends whenever it is needed. Code that writes m_pPoints directly must
 * call ApplyTransformedPoints afterwards, or the copy no longer matches.
 */
#include "app/drawlib/parts/VwLineParts.h"

#include <algorithm>
#include <cmath>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "platform/gdi/devicecontext/DC.h"

IMPLEMENT_SERIAL(CVwLineParts, CVwRectParts, VERSIONABLE_SCHEMA)

namespace {

constexpr double kRegionHandleMargin = 1.5;
// The ends of a dragged line stay at least this far apart.
constexpr double kMinLength = 1.0;

}  // namespace

CVwLineParts::CVwLineParts() { InitFigAttributes(&m_pen, &m_arrow, nullptr); }

CVwLineParts::CVwLineParts(const CVwLineParts& src) : CVwRectParts(src), m_pen(src.m_pen), m_arrow(src.m_arrow) {}

void CVwLineParts::Serialize(CArchive& ar) {
  CVwRectParts::Serialize(ar);
  if (ar.IsStoring()) {
    WriteFigPen(ar, &m_pen);
    WriteFigArrow(ar, &m_arrow);
  } else {
    ReadFigPen(ar, &m_pen);
    ReadFigArrow(ar, &m_arrow);
    // Whatever angle and working points the rectangle part's record left behind are replaced here
    // by angle 0 and a fresh copy of the points.
    ApplyTransformedPoints(0);
  }
}

void CVwLineParts::Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  CVwParts::Scale(sink, sx, sy, ax, ay);
}

void CVwLineParts::MovePoint(CVwEventDefine* sink, int index, double dx, double dy) {
  CVwParts::MovePoint(sink, index, dx, dy);
}

void CVwLineParts::Rotate(double degrees, const DPOINT* centre) { CVwParts::Rotate(degrees, centre); }

void CVwLineParts::Mirror(CVwEventDefine* sink, int flag) { CVwParts::Mirror(sink, flag); }

void CVwLineParts::SetAngle(double degrees) {
  if (m_bLocked || m_nPoints < 2) return;
  const DRECT box = PointBounds();
  const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  DPOINT* p = m_pPoints.get();
  // LineAngle gives radians. The line is first turned flat by its own angle, then to the wanted
  // one: a line at 30 degrees asked for 90 turns by -30 and then by 90. Both turns are about the
  // middle, so the middle and the length stay.
  RotateDPoints(-LineAngle(p[0].x, p[0].y, p[1].x, p[1].y), cx, cy, p, 2);
  RotateDPoints(DegreesToRadians(degrees), cx, cy, p, 2);
  ApplyTransformedPoints(1);
}

// Corrects only the offset of the drag and moves no point itself.
void CVwLineParts::MoveHandle(CVwEventDefine* sink, UINT, int* handle, DPOINT* offset, DPOINT) {
  if (!ShowsAllHandles(sink) || (*handle != 0 && *handle != 1) || m_nPoints < 2) return;
  const DPOINT dragged = m_pPoints[*handle];
  const DPOINT other = m_pPoints[1 - *handle];
  DPOINT p = {dragged.x + offset->x, dragged.y + offset->y};
  const double w = std::fabs(p.x - other.x), h = std::fabs(p.y - other.y);
  // One axis with enough distance is sufficient. With the other end at (10, 10) and the drag at
  // (10.4, 10.2), both distances are below 1; x has the larger one, so p.x becomes 11 and the
  // offset is recomputed from it. Ends that coincide take the y branch and p.y becomes 9.
  if (w >= kMinLength || h >= kMinLength) return;
  if (w > h) {
    p.x = p.x > other.x ? other.x + kMinLength : other.x - kMinLength;
  } else {
    p.y = other.y < p.y ? other.y + kMinLength : other.y - kMinLength;
  }
  *offset = {p.x - dragged.x, p.y - dragged.y};
}

// Does not append as the base part does: each call starts the line again with both ends at p,
// whatever points it had before.
void CVwLineParts::AddPoint(DPOINT p) {
  if (m_nPoints != 2) ReplacePoints(2);
  m_pPoints[0] = p;
  m_pPoints[1] = p;
  m_dAngle = 0;
  ApplyTransformedPoints(0);
}

int CVwLineParts::GetHandleCount(CVwEventDefine*) { return 2; }

// The handles are the two ends in every mode, not the eight of the frame; an index without a point
// gives (0, 0).
DPOINT* CVwLineParts::GetHandlePoint(DPOINT* out, CVwEventDefine*, int index) {
  *out = index >= 0 && index < m_nPoints ? m_pPoints[index] : DPOINT{0, 0};
  return out;
}

int CVwLineParts::IsLine() { return 1; }

int CVwLineParts::IsRotated() { return 0; }

void CVwLineParts::Invalidate(CVwEventDefine* sink, int) { InvalidateDrawFrame(this, sink); }

void CVwLineParts::DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  CVwParts::DrawScaleFeedback(sink, sx, sy, ax, ay);
}

void CVwLineParts::DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) {
  CVwParts::DrawHandleFeedback(sink, index, dx, dy);
}

void CVwLineParts::DrawRotateFeedback(CVwEventDefine* sink, double degrees) {
  CVwParts::DrawRotateFeedback(sink, degrees);
}

void CVwLineParts::Draw(CDC* dc, CVwEventDefine*) {
  const COLORREF kept = m_pen.color;
  // The print colour is put into the member only while drawing. Without the restore below, the
  // next print would correct it a second time and Serialize would store it.
  if (dc->IsPrinting()) m_pen.color = ApplyPrintGamma(m_pen.color);
  if (m_nPoints >= 2) {
    CVwFDC fdc(dc->GetSafeHdc());
    fdc.SetAttributes(&m_pen, &m_arrow, nullptr, nullptr);
    fdc.Line(m_pPoints[0].x, m_pPoints[0].y, m_pPoints[1].x, m_pPoints[1].y);
  }
  m_pen.color = kept;
}

void CVwLineParts::DrawOutline(CDC* dc, const DPOINT*) { CVwParts::DrawOutline(dc, nullptr); }

int CVwLineParts::ShowsAllHandles(CVwEventDefine*) { return 1; }

double CVwLineParts::GetAngle() {
  if (m_nPoints < 2) return 0;
  return LineAngle(m_pPoints[0].x, m_pPoints[0].y, m_pPoints[1].x, m_pPoints[1].y) * 180.0 / kPi;
}

DPOINT* CVwLineParts::GetPoints() { return m_pPoints.get(); }

// Nothing to derive, because the points are their own working points.
void CVwLineParts::UpdateTransformedPoints() {}

void CVwLineParts::ApplyTransformedPoints(int) {
  // The working copy is only kept equal to the points: a line has no angle.
  if (!m_pRotated || m_nRotated != m_nPoints) {
    // Allocates only when the count changed. Without points the copy is null and the std::copy
    // below has an empty range.
    m_pRotated = m_nPoints > 0 ? std::make_unique<DPOINT[]>(static_cast<std::size_t>(m_nPoints)) : nullptr;
    m_nRotated = m_nPoints;
  }
  std::copy(m_pPoints.get(), m_pPoints.get() + m_nPoints, m_pRotated.get());
  m_dAngle = 0;
}

void CVwLineParts::GetFrame(DPOINT out[4], double margin) { CVwParts::GetFrame(out, margin); }

int CVwLineParts::GetRegion(CRgn* rgn, CVwEventDefine* sink, int toDevice) {
  DPOINT corners[4];
  if (sink != nullptr && m_nPoints >= 2) {
    DPOINT handle{};
    sink->GetHandleSize(&handle, this);
    const double angle = LineAngle(m_pPoints[0].x, m_pPoints[0].y, m_pPoints[1].x, m_pPoints[1].y);
    const DRECT box = PointBounds();
    const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    DPOINT ends[2] = {m_pPoints[0], m_pPoints[1]};
    // The line is laid flat about its middle so that the band can be built as an upright box, then
    // the box is turned back by the same angle. For a line from (0, 0) to (10, 0) and a handle
    // size of 2 the margin is 3, so the box runs from (-3, -3) to (13, 3).
    RotateDPoints(-angle, cx, cy, ends, 2);
    const double mx = kRegionHandleMargin * handle.x, my = kRegionHandleMargin * handle.y;
    DRectToCorners(ends[0].x - mx, ends[0].y - my, ends[1].x + mx, ends[1].y + my, corners);
    RotateDPoints(angle, cx, cy, corners, 4);
    if (toDevice) {
      for (DPOINT& c : corners) sink->PointLPtoDP(&c);
    }
  } else {
    // Without a sink there is neither a handle size nor a conversion to device units, so the
    // region is the plain frame and toDevice has no effect.
    GetFrame(corners, 0);
  }
  POINT polygon[4];
  for (int i = 0; i < 4; ++i) polygon[i] = {TruncateToInt(corners[i].x), TruncateToInt(corners[i].y)};
  return rgn->CreatePolygonRgn(polygon, 4, WINDING);
}

void CVwLineParts::GetDrawFrame(DPOINT out[4], double margin) {
  const double growth = DrawFrameGrowth(m_pen, m_arrow, m_arrow.position != 0);
  // The larger of the two counts, not their sum: a growth of 3 with a margin of 2 grows the frame
  // by 3.
  GetFrame(out, std::max(growth, margin));
}

CVwParts* CVwLineParts::Clone(int) { return new CVwLineParts(*this); }

int CVwLineParts::GetAttribute(int id, void* out, int) {
  switch (id) {
    case FigAttributeId::kPen: *static_cast<FIG_PEN*>(out) = m_pen; return 1;
    case FigAttributeId::kArrow: *static_cast<FIG_ARROW*>(out) = m_arrow; return 1;
    default: return 0;
  }
}

// For all three ids value carries a pointer; what it points to is copied or only read during the
// call, so the caller keeps it.
int CVwLineParts::SetAttribute(int id, INT_PTR value, int extra) {
  switch (id) {
    case FigAttributeId::kColorMap:
      m_pen.color = MapColor(reinterpret_cast<const COLOR_PAIR*>(value), extra, m_pen.color);
      return 1;
    case FigAttributeId::kPen: m_pen = *reinterpret_cast<const FIG_PEN*>(value); return 1;
    case FigAttributeId::kArrow: m_arrow = *reinterpret_cast<const FIG_ARROW*>(value); return 1;
    default: return 0;
  }
}
