// Drawing of the rectangle-based part and the XOR feedback of its drags.

#include <vector>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwRectParts.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

DPOINT Midpoint(const DPOINT& a, const DPOINT& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

}  // namespace

// Corners run left-top, right-top, right-bottom, left-bottom, so the open spine shows which way is
// up once the frame is turned. For (0,0), (10,0), (10,6), (0,6) it goes (0,6), (5,0), (10,6).
void CVwRectParts::DrawFrameOutline(CDC* dc, const DPOINT corners[4]) {
  DrawLines(dc, corners, 4, true);
  const DPOINT spine[3] = {corners[3], Midpoint(corners[0], corners[1]), corners[2]};
  DrawLines(dc, spine, 3, false);
}

void CVwRectParts::DrawContentFrameOutline(CDC* dc, const DPOINT corners[4], WORD mirror) {
  // Both bits together take the ordinary outline, since mirroring along both axes equals a half
  // turn, which MirroredContentAngle already puts into the angle. With x alone an angle of 0
  // becomes 180: corners 2 and 3 then lie at the top, so the spine through their midpoint still
  // peaks upwards.
  const WORD bits = mirror & (kMirrorX | kMirrorY);
  if (bits != kMirrorX && bits != kMirrorY) {
    DrawFrameOutline(dc, corners);
    return;
  }
  DrawLines(dc, corners, 4, true);
  const DPOINT spine[3] = {corners[1], Midpoint(corners[2], corners[3]), corners[0]};
  DrawLines(dc, spine, 3, false);
}

void CVwRectParts::Draw(CDC* dc, CVwEventDefine*) {
  DPOINT corners[4];
  GetFrame(corners, 0);
  POINT polygon[4];
  for (int i = 0; i < 4; ++i) polygon[i] = {TruncateToInt(corners[i].x), TruncateToInt(corners[i].y)};
  dc->Polygon(polygon, 4);
  DrawFrameOutline(dc, corners);
}

void CVwRectParts::DrawOutline(CDC* dc, const DPOINT*) {
  DPOINT corners[4];
  GetFrame(corners, 0);
  DrawFrameOutline(dc, corners);
}

namespace {

// The frame of a scaled working copy of the rotated points: its corners in
// the part's own axes, turned back by the angle about the copy's centre.
void TurnedFrameOfCopy(std::vector<DPOINT> copy, double degrees, DPOINT out[4]) {
  // The vector is taken by value, so turning its points here leaves the caller's alone.
  const int n = static_cast<int>(copy.size());
  DRECT box{};
  BoundingDRect(&box, copy.data(), n);
  // The centre of the box is the midpoint of the diagonal, which no turn about it moves. A 10 by 4
  // frame at (0,0) turned by 90 degrees has its points at (7,-3) and (3,7): the centre is still
  // (5,2), and turning back restores the frame.
  const double cx = (box.left + box.right) / 2;
  const double cy = (box.top + box.bottom) / 2;
  if (degrees != 0) RotateDPoints(DegreesToUnrotateRadians(degrees), cx, cy, copy.data(), n);
  BoundingDRect(&box, copy.data(), n);
  DRectToCorners(box.left, box.top, box.right, box.bottom, out);
  if (degrees != 0) RotateDPoints(DegreesToRadians(degrees), cx, cy, out, 4);
}

}  // namespace

void CVwRectParts::DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) {
  DPOINT factors{};
  DPOINT anchor{};
  if (!HandleScale(index, dx, dy, m_dAngle, &factors, &anchor)) return;
  // The drag is tried on a copy, so the part keeps its points until the edit itself is made.
  std::vector<DPOINT> copy(GetPoints(), GetPoints() + m_nPoints);
  ScaleAlongAxes(copy.data(), anchor, factors.x, factors.y, m_dAngle);
  DPOINT corners[4];
  TurnedFrameOfCopy(std::move(copy), m_dAngle, corners);
  DrawXorFeedback(sink, corners, 4, true);
}

void CVwRectParts::DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  // One factor serves both directions, so the preview keeps the frame's proportions: 2 and 1.5 are
  // shown as 1.5 by 1.5.
  const double m = sx <= sy ? sx : sy;
  std::vector<DPOINT> copy(GetPoints(), GetPoints() + m_nPoints);
  ScaleAlongAxes(copy.data(), {ax, ay}, m, m, m_dAngle);
  DPOINT corners[4];
  TurnedFrameOfCopy(std::move(copy), m_dAngle, corners);
  DrawXorFeedback(sink, corners, 4, true);
}

void CVwRectParts::DrawRotateFeedback(CVwEventDefine* sink, double degrees) {
  if (m_nPoints <= 1) return;
  std::vector<DPOINT> copy(GetPoints(), GetPoints() + m_nPoints);
  DRECT box{};
  BoundingDRect(&box, copy.data(), m_nPoints);
  const double cx = (box.left + box.right) / 2;
  const double cy = (box.top + box.bottom) / 2;
  const double turned = m_dAngle + degrees;
  // The points are first brought upright, then turned by the whole new angle: at 30 degrees a drag
  // of 15 goes back to 0 and on to 45. The other two corners are then derived from the diagonal
  // with that same total.
  RotateDPoints(DegreesToUnrotateRadians(m_dAngle), cx, cy, copy.data(), m_nPoints);
  RotateDPoints(DegreesToRadians(turned), cx, cy, copy.data(), m_nPoints);
  DPOINT corners[4];
  DiagonalToRotatedRect(DegreesToRadians(turned), copy.data(), corners, 1);
  DrawXorFeedback(sink, corners, 4, true);
}
