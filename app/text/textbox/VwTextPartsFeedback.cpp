// The XOR outlines a text box draws on the editing view while the user
// scales it, drags one of its handles or turns it; drawn twice they leave
// the view as it was.

#include <algorithm>
#include <vector>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/text/textbox/VwTextParts.h"

void CVwTextParts::DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  // The text scales in proportion: the frame follows the smaller factor.
  const double m = std::min(sx, sy);
  DPOINT corners[4];
  GetFrame(corners, 0);
  for (DPOINT& p : corners) p = {ax + m * (p.x - ax), ay + m * (p.y - ay)};
  DrawXorFeedback(sink, corners, 4, true);
}

void CVwTextParts::FrameAfterResize(int handle, double dx, double dy, DPOINT out[4]) {
  DPOINT offset{dx, dy};
  DPOINT factors{1, 1};
  DPOINT anchor{};
  ComputeHandleScale(&factors, handle, &offset, &anchor);
  std::vector<DPOINT> pts(GetPoints(), GetPoints() + m_nPoints);
  ScaleAlongAxes(pts.data(), anchor, factors.x, factors.y, m_dAngle);
  for (DPOINT& p : pts) {
    if (m_wMirror & kMirrorX) p.x -= offset.x;
    if (m_wMirror & kMirrorY) p.y -= offset.y;
  }
  // The upright frame of the resized points, turned as the part shows it.
  DRECT box{};
  BoundingDRect(&box, pts.data(), m_nPoints);
  const DPOINT c{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  if (m_dAngle != 0) RotateDPoints(-DegreesToRadians(m_dAngle), c.x, c.y, pts.data(), m_nPoints);
  BoundingDRect(&box, pts.data(), m_nPoints);
  RotateDRectCorners(DegreesToRadians(m_dAngle), box.left, box.top, box.right, box.bottom, out);
  for (int i = 0; i < 4; ++i) {
    if (m_wMirror & kMirrorX) out[i].x = 2 * c.x - out[i].x;
    if (m_wMirror & kMirrorY) out[i].y = 2 * c.y - out[i].y;
  }
}

void CVwTextParts::DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) {
  if (index < 0 || index > 7) return;
  DPOINT corners[4];
  FrameAfterResize(index, dx, dy, corners);
  DrawXorFeedback(sink, corners, 4, true);
}

void CVwTextParts::DrawRotateFeedback(CVwEventDefine* sink, double degrees) {
  // The angle Rotate would set, shown as the mirrored content turns.
  double angle = NormalizeDegrees(m_dAngle + degrees);
  if (m_wMirror & kMirrorX) angle = NormalizeDegrees(180 - (angle - 2 * degrees));
  if (m_wMirror & kMirrorY) angle = NormalizeDegrees(360 - (angle - 2 * degrees));
  const DRECT f = FrameRect();
  DPOINT corners[4];
  RotateDRectCorners(DegreesToRadians(angle), f.left, f.top, f.right, f.bottom, corners);
  DrawXorFeedback(sink, corners, 4, true);
}
