/*
 * Keeps the pen, arrows, fill and closed flag of figures whose points are the shape itself, and
 * carries out the edits that touch them. Scaling and mirroring rewrite the point array in place,
 * while turning goes through the base class and then corrects the gradation. Drawing passes
 * through SetUpContext, which hands over an adjusted copy of the fill. Storage is split in two:
 * SerializeHead must run before SerializeImage, with the derived part's own value between them.
 */
#include "app/drawlib/parts/VwFigPointParts.h"

#include <algorithm>
#include <cmath>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "platform/gdi/devicecontext/DC.h"

IMPLEMENT_DYNAMIC(CVwFigPointParts, CVwParts)

CVwFigPointParts::CVwFigPointParts() { InitFigAttributes(&m_pen, &m_arrow, &m_fill); }

// The fill picture is left out here; CopyImageFrom brings it over with the caller's choice of
// sharing.
CVwFigPointParts::CVwFigPointParts(const CVwFigPointParts& src)
    : CVwParts(src), m_pen(src.m_pen), m_arrow(src.m_arrow), m_fill(src.m_fill), m_bClosed(src.m_bClosed) {}

CVwFigPointParts::~CVwFigPointParts() = default;

void CVwFigPointParts::SerializeHead(CArchive& ar) {
  CVwParts::Serialize(ar);
  if (ar.IsStoring()) {
    WriteFigPen(ar, &m_pen);
    WriteFigArrow(ar, &m_arrow);
    WriteFigFill(ar, &m_fill);
    ar << static_cast<DWORD>(m_bClosed);
  } else {
    ReadFigPen(ar, &m_pen);
    ReadFigArrow(ar, &m_arrow);
    ReadFigFill(ar, &m_fill);
    DWORD closed = 0;
    ar >> closed;
    m_bClosed = static_cast<BOOL>(closed);
  }
}

// The fill mode decides whether a picture belongs to the record, so when loading m_fill must
// already have been read by SerializeHead.
void CVwFigPointParts::SerializeImage(CArchive& ar) { m_image.Serialize(ar, m_fill.mode == 4); }

void CVwFigPointParts::ScaleInBox(DPOINT* pts, int count, double sx, double sy, double ax, double ay) {
  if (count <= 0) return;
  DRECT box{};
  BoundingDRect(&box, pts, count);
  DPOINT corners[2] = {{ax + sx * (box.left - ax), ay + sy * (box.top - ay)},
                       {ax + sx * (box.right - ax), ay + sy * (box.bottom - ay)}};
  DRECT scaled{};
  // A negative factor swaps the two corners, and taking their bounds sorts them again. With a box
  // from 10 to 30, the anchor at 10 and sx -2, the corners land at 10 and -30; a point at 15 then
  // goes to -30 + 5 * 2 = -20, so the figure moves across the anchor without being mirrored.
  BoundingDRect(&scaled, corners, 2);
  for (int i = 0; i < count; ++i) {
    pts[i] = {scaled.left + (pts[i].x - box.left) * std::fabs(sx), scaled.top + (pts[i].y - box.top) * std::fabs(sy)};
  }
}

void CVwFigPointParts::Scale(CVwEventDefine*, double sx, double sy, double ax, double ay) {
  if (m_bLocked) return;
  ScaleInBox(m_pPoints.get(), m_nPoints, sx, sy, ax, ay);
}

void CVwFigPointParts::Rotate(double degrees, const DPOINT* centre) {
  if (m_bLocked) return;
  CVwParts::Rotate(degrees, centre);
  // The stored angle runs against the turn: 30 turned by 90 gives -60 before normalizing.
  if (m_fill.mode == 3) m_fill.grad.angle = NormalizeDegrees(m_fill.grad.angle - degrees);
}

void CVwFigPointParts::SetAngle(double) {}

// Shape 0 changes only its angle, shapes 1 and 2 only an offset, and shape 3 both. With flag set,
// an angle of 30 becomes 150 and an offsetX of 25 becomes 75; without it, the angle becomes 330
// and offsetY is the one changed.
void CVwFigPointParts::MirrorGradation(FIG_GRAD* grad, int flag) {
  const double base = flag ? 180 : 360;
  switch (grad->shape) {
    case 0: grad->angle = NormalizeDegrees(base - grad->angle); break;
    case 1:
    case 2:
    case 3:
      (flag ? grad->offsetX : grad->offsetY) = 100 - (flag ? grad->offsetX : grad->offsetY);
      if (grad->shape == 3) grad->angle = NormalizeDegrees(base - grad->angle);
      break;
    default: break;
  }
}

void CVwFigPointParts::Mirror(CVwEventDefine*, int flag) {
  if (m_bLocked || m_nPoints == 0) return;
  // The box is taken before the loop because the loop overwrites the points it is measured from.
  // In a box from 10 to 30, x = 12 becomes 28.
  const DRECT box = PointBounds();
  for (int i = 0; i < m_nPoints; ++i) {
    DPOINT& p = m_pPoints[i];
    if (flag) {
      p.x = box.left + box.right - p.x;
    } else {
      p.y = box.top + box.bottom - p.y;
    }
  }
  MirrorGradation(&m_fill.grad, flag);
}

int CVwFigPointParts::IsPointList() { return 1; }

void CVwFigPointParts::Invalidate(CVwEventDefine* sink, int) { InvalidateDrawFrame(this, sink); }

void CVwFigPointParts::GetDrawFrame(DPOINT out[4], double margin) {
  const double growth = DrawFrameGrowth(m_pen, m_arrow, !m_bClosed && m_arrow.position != 0);
  // The margin is a lower bound and is not added to the growth: a growth of 6 with a margin of 9
  // gives 9.
  GetFrame(out, std::max(growth, margin));
}

void CVwFigPointParts::ResetCreateSteps() { RemoveLastPoint(1); }

int CVwFigPointParts::GetAttribute(int id, void* out, int extra) {
  switch (id) {
    case 1: return 1;
    case FigAttributeId::kFill: *static_cast<FIG_FILL*>(out) = m_fill; return 1;
    case FigAttributeId::kFillColor:
      // Other selectors are refused before anything is written to out.
      if (extra != 0 && extra != 1) return 0;
      *static_cast<COLORREF*>(out) = extra == 0 ? m_fill.faceColor : m_fill.backColor;
      return 1;
    case FigAttributeId::kPen: *static_cast<FIG_PEN*>(out) = m_pen; return 1;
    default: return 0;
  }
}

// The value carries the address of a whole record, which is copied into the part, so the caller
// keeps its own.
int CVwFigPointParts::SetAttribute(int id, INT_PTR value, int) {
  switch (id) {
    case 1: return 1;
    case FigAttributeId::kFill: m_fill = *reinterpret_cast<const FIG_FILL*>(value); return 1;
    case FigAttributeId::kPen: m_pen = *reinterpret_cast<const FIG_PEN*>(value); return 1;
    case FigAttributeId::kArrow: m_arrow = *reinterpret_cast<const FIG_ARROW*>(value); return 1;
    default: return 0;
  }
}

void CVwFigPointParts::SetUpContext(CVwFDC& fdc, CDC* dc, DWORD drawFlags) {
  // The change is made on a copy; negating the angle in m_fill itself would flip the gradation at
  // every drawing.
  const FIG_FILL fill = FillForDrawing(m_fill, dc->IsPrinting() != 0);
  fdc.SetDrawFlags(drawFlags);
  fdc.SetAttributes(&m_pen, &m_arrow, &fill, m_image.DibHandle());
}

std::vector<DPOINT> CVwFigPointParts::TurnedCopy(double degrees) const {
  std::vector<DPOINT> copy(m_pPoints.get(), m_pPoints.get() + m_nPoints);
  // A single point is the centre of its own box, so turning it would change nothing.
  if (m_nPoints > 1) {
    const DRECT box = PointBounds();
    RotateDPoints(DegreesToRadians(degrees), (box.left + box.right) / 2, (box.top + box.bottom) / 2, copy.data(),
                  m_nPoints);
  }
  return copy;
}
