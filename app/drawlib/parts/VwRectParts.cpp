// The rectangle-based part: frame, rotated points, handle drags and the
// archive record. Drawing and drag feedback are in VwRectPartsDraw.cpp.

#include "app/drawlib/parts/VwRectParts.h"

#include <algorithm>
#include <utility>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/view/VwEventDefine.h"

IMPLEMENT_SERIAL(CVwRectParts, CVwParts, VERSIONABLE_SCHEMA)

namespace {

// Minimum frame sides during a handle drag, in logical units: a turned
// frame needs more so that its handles stay apart.
constexpr double kMinUprightSide = 1.0;
constexpr double kMinTurnedSide = 2.0;

// Turns the points by degrees about (cx, cy); a turn by exactly 0 leaves
// them untouched rather than passing them through the polar form.
void TurnPoints(DPOINT* pts, int count, double degrees, double cx, double cy) {
  if (degrees != 0) RotateDPoints(DegreesToRadians(degrees), cx, cy, pts, count);
}

// For two points the centre is their midpoint, and turning both about it leaves it in place.
// UpdateTransformedPoints and ApplyTransformedPoints depend on this to find the same centre from
// either set of points.
DPOINT BoxCentre(const DPOINT* pts, int count) {
  DRECT box{};
  BoundingDRect(&box, pts, count);
  return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// The factor that takes the anchor-to-corner distance to the anchor-to-moved
// distance; a frame side of no length keeps its factor at 1 instead of
// dividing by zero.
double DragFactor(double anchor, double from, double to) {
  // With the anchor at 0 and the corner at 10, a drag to 15 gives 1.5. A drag across the anchor to
  // -5 gives -0.5: the negative factor flips the frame, and ApplyTransformedPoints sorts its
  // corners again.
  const double span = anchor - from;
  return span != 0 ? (anchor - to) / span : 1.0;
}

// Looking the class up by name spares this base class the headers of the classes derived from it.
// A name that is not registered answers false.
bool IsKindOfNamed(const CObject* object, LPCSTR className) {
  const CRuntimeClass* cls = CRuntimeClass::FromName(className);
  return cls != nullptr && object->IsKindOf(cls);
}

}  // namespace

CVwRectParts::CVwRectParts() {
  ReplacePoints(2);
  UpdateTransformedPoints();
}

// The rotated points are not copied but worked out again, which needs the points and the angle to
// be in place first.
CVwRectParts::CVwRectParts(const CVwRectParts& src) : CVwParts(src), m_dAngle(src.m_dAngle), m_wMirror(src.m_wMirror) {
  UpdateTransformedPoints();
}

CVwRectParts::~CVwRectParts() { CVwRectParts::FreePoints(); }

// The rotated points are not in the record; they are rebuilt once the angle is known. The point
// count is checked before the rest is read.
void CVwRectParts::Serialize(CArchive& ar) {
  CVwParts::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_dAngle << m_wMirror;
    return;
  }
  // A frame is two points; anything else in a file is not this part.
  if (m_nPoints != 2) ThrowBadPartRecord(ar);
  ar >> m_dAngle >> m_wMirror;
  UpdateTransformedPoints();
}

// Both arrays go together: GetPoints prefers the rotated copy and would otherwise go on answering
// points that the part no longer has.
void CVwRectParts::FreePoints() {
  CVwParts::FreePoints();
  m_pRotated.reset();
  m_nRotated = 0;
}

// Corners run clockwise from the left-top, and the anchor is the corner opposite the moving one.
// An edge middle borrows a corner of its edge and keeps the factor along that edge: handle 3, the
// right middle, moves corner 1 against corner 3 and keeps y. Other indexes return false and leave
// the outputs unset.
bool CVwRectParts::HandleDragCorners(int handle, const DPOINT corners[4], DPOINT* moving, DPOINT* anchor,
                                     KeptFactor* kept) {
  if (handle < 0 || handle > 7) return false;
  static constexpr struct {
    int moving;
    int anchor;
    KeptFactor kept;
  } kTable[8] = {{0, 2, kKeepNone}, {0, 2, kKeepX}, {1, 3, kKeepNone}, {1, 3, kKeepY},
                 {2, 0, kKeepNone}, {2, 0, kKeepX}, {3, 1, kKeepNone}, {3, 1, kKeepY}};
  *moving = corners[kTable[handle].moving];
  *anchor = corners[kTable[handle].anchor];
  *kept = kTable[handle].kept;
  return true;
}

// With all handles, the points lie on the turned frame itself. Without them, the four handles are
// the corners of the upright box around it.
DPOINT* CVwRectParts::FrameHandlePoint(DPOINT* out, const DPOINT corners[4], bool allHandles, int index) {
  DPOINT c[4] = {corners[0], corners[1], corners[2], corners[3]};
  if (!allHandles) {
    DRECT box{};
    BoundingDRect(&box, corners, 4);
    DRectToCorners(box.left, box.top, box.right, box.bottom, c);
    // Doubling maps the four handles onto the corner positions of the eight: index 3 becomes 6 and
    // gives corner 3. Any other index becomes -1 and gives corner 0.
    index = index >= 0 && index < 4 ? index * 2 : -1;
  }
  if (index < 0 || index > 7) {
    *out = c[0];
  } else if (index % 2 == 0) {
    *out = c[index / 2];
  } else {
    const DPOINT& a = c[index / 2];
    // The remainder closes the ring: handle 7 lies between corner 3 and corner 0.
    const DPOINT& b = c[(index / 2 + 1) % 4];
    *out = {(a.x + b.x) / 2, (a.y + b.y) / 2};
  }
  return out;
}

// Gives the factors that carry the dragged corner to its new place while the anchor stays put. The
// anchor is a corner of the turned frame, but moving and moved are given in the frame's own axes,
// turned back about that anchor.
bool CVwRectParts::HandleScale(int index, double dx, double dy, double degrees, DPOINT* factors, DPOINT* anchor,
                               DPOINT* moving, DPOINT* moved) {
  DPOINT corners[4];
  GetFrame(corners, 0);
  DPOINT m{};
  DPOINT a{};
  KeptFactor kept = kKeepNone;
  if (!HandleDragCorners(index, corners, &m, &a, &kept)) return false;
  DPOINT pair[2] = {m, {m.x + dx, m.y + dy}};
  // Taking out the turn lines the frame's sides up with x and y, so each factor is a plain ratio
  // along one side.
  TurnPoints(pair, 2, -degrees, a.x, a.y);
  *factors = {DragFactor(a.x, pair[0].x, pair[1].x), DragFactor(a.y, pair[0].y, pair[1].y)};
  // The kept factor is set to exactly 1, which ComputeHandleScale later compares for equality.
  if (kept == kKeepX) factors->x = 1;
  if (kept == kKeepY) factors->y = 1;
  *anchor = a;
  if (moving != nullptr) *moving = pair[0];
  if (moved != nullptr) *moved = pair[1];
  return true;
}

// All three steps use the same anchor, so it does not move. Scaling a turned frame without turning
// it back first would stretch it along the screen axes instead of its own sides.
void CVwRectParts::ScaleAlongAxes(DPOINT* pts, DPOINT anchor, double sx, double sy, double degrees) {
  TurnPoints(pts, m_nPoints, -degrees, anchor.x, anchor.y);
  ScalePoints(anchor.x, anchor.y, pts, sx, sy);
  TurnPoints(pts, m_nPoints, degrees, anchor.x, anchor.y);
}

// Works on the rotated points and leaves it to ApplyTransformedPoints to derive the frame from
// them.
void CVwRectParts::Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  DPOINT* pts = GetPoints();
  if (sink != nullptr && !ShowsAllHandles(sink)) {
    // A turned frame outside the detail mode takes the smaller factor on both sides, which keeps
    // its proportions: 2 and 1.5 become 1.5 and 1.5.
    const double m = sx <= sy ? sx : sy;
    ScaleAlongAxes(pts, {ax, ay}, m, m, m_dAngle);
  } else {
    ScalePoints(ax, ay, pts, sx, sy);
  }
  ApplyTransformedPoints(1);
}

void CVwRectParts::MovePoint(CVwEventDefine*, int index, double dx, double dy) {
  if (m_bLocked || m_nPoints != 2) return;
  DPOINT factors{};
  DPOINT anchor{};
  const DPOINT* p = m_pPoints.get();
  // Recognises the untouched frame of AddPoint by its second point lying above the first. The
  // first edit that ends in ApplyTransformedPoints sorts the corners, so the pattern cannot match
  // after that.
  const bool newFrame = m_dAngle == 0 && p[1].x == p[0].x + 1 && p[1].y == p[0].y - 1;
  if (newFrame) {
    // The frame AddPoint left: drag from the clicked point (corner 3).
    DPOINT corners[4];
    GetFrame(corners, 0);
    DPOINT moving{};
    KeptFactor kept = kKeepNone;
    // Only the kept factor is wanted from this call; the anchor it finds is replaced below.
    if (!HandleDragCorners(index, corners, &moving, &anchor, &kept)) return;
    anchor = corners[3];
    // The new frame is one unit wide and high, so the offset itself is the factor. With a click at
    // (100,100) and an offset of (40,30), the second point goes from (101,99) to (140,130). The
    // minus sign is needed because that point starts above the anchor.
    factors = {kept == kKeepX ? 1 : dx, kept == kKeepY ? 1 : -dy};
  } else if (!HandleScale(index, dx, dy, m_dAngle, &factors, &anchor)) {
    return;
  }
  ScaleAlongAxes(GetPoints(), anchor, factors.x, factors.y, m_dAngle);
  ApplyTransformedPoints(1);
}

// Turning back by the old angle and forward by the new one, both about the same centre, amounts to
// a turn by degrees, and the points end up matching the stored angle. A centre away from the
// frame's own also moves the frame.
void CVwRectParts::Rotate(double degrees, const DPOINT* centre) {
  if (m_bLocked) return;
  if (m_nPoints > 1) {
    const DPOINT c = centre != nullptr ? *centre : BoxCentre(m_pPoints.get(), m_nPoints);
    DPOINT* pts = GetPoints();
    TurnPoints(pts, m_nPoints, -m_dAngle, c.x, c.y);
    // The new angle must be stored before ApplyTransformedPoints, which turns the points back by
    // it to find the frame.
    m_dAngle = NormalizeDegrees(m_dAngle + degrees);
    TurnPoints(pts, m_nPoints, m_dAngle, c.x, c.y);
  }
  ApplyTransformedPoints(1);
}

void CVwRectParts::SetAngle(double degrees) {
  if (m_bLocked) return;
  m_dAngle = NormalizeDegrees(degrees);
  // The rotated points are rebuilt from the frame first. In the other order, points turned by the
  // old angle would be turned back by the new one, and the frame would change. The 0 below skips a
  // second rebuild.
  UpdateTransformedPoints();
  ApplyTransformedPoints(0);
}

// For an upright frame of 20 by 10, the box is 20 wide and 10 high, so sx is 0.5 and sy stays 1,
// giving 10 by 10 from the left-top corner.
void CVwRectParts::RestoreStandardRatio() {
  DPOINT frame[4];
  GetFrame(frame, 0);
  DRECT outer{};
  BoundingDRect(&outer, frame, 4);
  DPOINT upright[4];
  DRectToCorners(outer.left, outer.top, outer.right, outer.bottom, upright);
  TurnPoints(upright, 4, -GetAngle(), (outer.left + outer.right) / 2, (outer.top + outer.bottom) / 2);
  DRECT box{};
  BoundingDRect(&box, upright, 4);
  const double w = box.right - box.left;
  const double h = box.bottom - box.top;
  // A frame without width or height (a straight line) keeps its shape rather
  // than collapsing to a point or dividing by zero; the frame's own sides
  // decide, since the turned box of a line has sides from rounding alone.
  const DRECT own = PointBounds();
  double sx = 1;
  double sy = 1;
  if (own.right > own.left && own.bottom > own.top && w != 0 && h != 0) {
    if (h > w) {
      sy = w / h;
    } else {
      sx = h / w;
    }
  }
  // The null sink makes Scale use the two factors as given; its smaller-factor branch would shrink
  // both sides alike.
  Scale(nullptr, sx, sy, frame[0].x, frame[0].y);
}

// Only the flag flips, so a second call undoes the first. The points do not change and need no
// update.
void CVwRectParts::Mirror(CVwEventDefine*, int flag) {
  if (m_bLocked) return;
  m_wMirror ^= flag ? kMirrorX : kMirrorY;
}

// Limits the offset so that neither side of the frame falls below the minimum. The check runs in
// the frame's own axes about the anchor, and only the offset is changed, not the handle.
void CVwRectParts::MoveHandle(CVwEventDefine* sink, UINT mouseFlags, int* handle, DPOINT* offset, DPOINT) {
  if (!ShowsAllHandles(sink) || *handle < 0 || *handle > 7) return;
  double theta = m_dAngle;
  // Pictures and disc-label text draw their content mirrored inside the
  // frame, so their drag works in the mirrored frame's axes.
  if (IsKindOfNamed(this, "CVwImageParts") || IsKindOfNamed(this, "CRodurevTextParts")) theta = MirroredContentAngle();
  const bool keep = (mouseFlags & 4) != 0;
  // With Shift an edge middle is measured as the corner before it, so 3 becomes 2, because
  // proportions need both sides.
  const int index = keep && (*handle % 2 == 1) ? *handle - 1 : *handle;

  DPOINT corners[4];
  GetFrame(corners, 0);
  DPOINT m{};
  DPOINT a{};
  KeptFactor kept = kKeepNone;
  HandleDragCorners(index, corners, &m, &a, &kept);
  DPOINT pair[2] = {m, {m.x + offset->x, m.y + offset->y}};
  TurnPoints(pair, 2, -theta, a.x, a.y);
  const DPOINT from = pair[0];
  DPOINT& to = pair[1];
  const double w0 = std::abs(from.x - a.x);
  const double h0 = std::abs(from.y - a.y);
  // Proportions need a frame with both sides; a flat one is kept at the
  // minimum size side by side.
  const bool proportional = keep && w0 > 0 && h0 > 0;
  const double minSide = theta == 0 ? kMinUprightSide : kMinTurnedSide;
  auto width = [&] { return std::abs(to.x - a.x); };
  auto height = [&] { return std::abs(to.y - a.y); };
  // Keeps the point on the side of the anchor where it already is; a point level with the anchor
  // goes to the lower side.
  auto placeX = [&](double span) { to.x = a.x < to.x ? a.x + span : a.x - span; };
  auto placeY = [&](double span) { to.y = a.y < to.y ? a.y + span : a.y - span; };

  bool changed = false;
  // With a 40 by 20 frame and a minimum of 1, a width below 1 is set to 1, and proportion gives a
  // height of 0.5. That is too small as well, so the height becomes 1 and the width 2.
  if (width() < minSide) {
    placeX(minSide);
    if (proportional) {
      placeY(width() / w0 * h0);
      if (height() < minSide) {
        placeY(minSide);
        placeX(height() / h0 * w0);
      }
    }
    changed = true;
  }
  if (height() < minSide) {
    placeY(minSide);
    if (proportional) {
      placeX(height() / h0 * w0);
      if (width() < minSide) {
        placeX(minSide);
        placeY(width() / w0 * h0);
      }
    }
    changed = true;
  }
  // An offset within the limits is left untouched, so it picks up no rounding from the turns.
  if (!changed) return;
  TurnPoints(pair, 2, theta, a.x, a.y);
  *offset = {pair[1].x - pair[0].x, pair[1].y - pair[0].y};
}

// Each call starts a new, unturned frame of one unit at p. The second point is left above the
// first on purpose, as the mark MovePoint looks for, so ApplyTransformedPoints, which would sort
// it away, must not be called here.
void CVwRectParts::AddPoint(DPOINT p) {
  if (m_nPoints != 2) ReplacePoints(2);
  m_pPoints[0] = p;
  m_pPoints[1] = {p.x + 1, p.y - 1};
  m_dAngle = 0;
  UpdateTransformedPoints();
}

// The frame needs both of its points, so there is none to drop.
void CVwRectParts::RemoveLastPoint(int) {}

// Uses the same test as GetHandlePoint, so indexes below this count always name a distinct handle
// position in its numbering.
int CVwRectParts::GetHandleCount(CVwEventDefine* sink) { return ShowsAllHandles(sink) ? 8 : 4; }

DPOINT* CVwRectParts::GetHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) {
  DPOINT corners[4];
  GetFrame(corners, 0);
  return FrameHandlePoint(out, corners, ShowsAllHandles(sink) != 0, index);
}

int CVwRectParts::IsRotated() { return m_dAngle != 0 ? 1 : 0; }

int CVwRectParts::ShowsAllHandles(CVwEventDefine* sink) { return InDetailMode(sink) || m_dAngle == 0 ? 1 : 0; }

double CVwRectParts::GetAngle() { return m_dAngle; }

// Falls back to the point array while no rotated copy exists. After writing through this pointer,
// call ApplyTransformedPoints, or the frame will not follow.
DPOINT* CVwRectParts::GetPoints() { return m_pRotated ? m_pRotated.get() : m_pPoints.get(); }

// Derives the rotated points from the frame, the opposite direction to ApplyTransformedPoints.
// Call it after changing the point array or the angle directly.
void CVwRectParts::UpdateTransformedPoints() {
  if (!m_pRotated || m_nRotated != m_nPoints) {
    m_pRotated = m_nPoints > 0 ? std::make_unique<DPOINT[]>(static_cast<std::size_t>(m_nPoints)) : nullptr;
    m_nRotated = m_nPoints;
  }
  if (m_nPoints == 0) return;
  std::copy(m_pPoints.get(), m_pPoints.get() + m_nPoints, m_pRotated.get());
  const DPOINT c = BoxCentre(m_pPoints.get(), m_nPoints);
  TurnPoints(m_pRotated.get(), m_nPoints, m_dAngle, c.x, c.y);
}

// Derives the frame from the rotated points by turning them back about their midpoint, so m_dAngle
// must already be the angle they are turned by.
void CVwRectParts::ApplyTransformedPoints(int update) {
  if (m_pRotated && m_nRotated == m_nPoints && m_nPoints > 0) {
    std::copy(m_pRotated.get(), m_pRotated.get() + m_nPoints, m_pPoints.get());
    const DPOINT c = BoxCentre(m_pRotated.get(), m_nPoints);
    TurnPoints(m_pPoints.get(), m_nPoints, -m_dAngle, c.x, c.y);
  }
  if (m_nPoints >= 2) {
    DPOINT* p = m_pPoints.get();
    // x and y are sorted separately, which keeps the same box: (0,0) and (-5,4) become (-5,0) and
    // (0,4). The rotated copy then has to be rebuilt to follow the new order.
    if (p[1].x < p[0].x) std::swap(p[0].x, p[1].x);
    if (p[1].y < p[0].y) std::swap(p[0].y, p[1].y);
  }
  if (update) UpdateTransformedPoints();
}

// The margin is added before the turn, so it grows the frame along its own sides, and equally on
// both, which leaves the centre in place.
void CVwRectParts::GetFrame(DPOINT out[4], double margin) {
  DRECT box = PointBounds();
  if (margin != 0) InflateDRectXY(&box, margin, margin);
  DRectToCorners(box.left, box.top, box.right, box.bottom, out);
  TurnPoints(out, 4, m_dAngle, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

// With both flags the steps run one after the other. An angle of 30 goes to 150 for x alone, to
// 330 for y alone, and through 150 to 210 for both.
double CVwRectParts::MirroredContentAngle() const {
  double angle = m_dAngle;
  if (m_wMirror & kMirrorX) angle = NormalizeDegrees(180 - angle);
  if (m_wMirror & kMirrorY) angle = NormalizeDegrees(360 - angle);
  return angle;
}

void CVwRectParts::GetMirroredContentFrame(DPOINT out[4], double margin) {
  DRECT box = PointBounds();
  if (margin != 0) InflateDRectXY(&box, margin, margin);
  DRectToCorners(box.left, box.top, box.right, box.bottom, out);
  // With a rotated copy present, an angle of 0 still goes on: mirrored in x, the frame turns by
  // 180 and its first corner lands at the right-bottom.
  if (!m_pRotated && m_dAngle == 0) return;
  TurnPoints(out, 4, MirroredContentAngle(), (box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

CVwParts* CVwRectParts::Clone(int) { return new CVwRectParts(*this); }

DPOINT* CVwRectParts::ComputeHandleScale(DPOINT* factors, int handle, DPOINT* offset, DPOINT* anchor) {
  const WORD bits = m_wMirror & (kMirrorX | kMirrorY);
  // A single mirror swaps the top and bottom handles and keeps the side middles: 0 becomes 6, 1
  // becomes 5 and 3 stays. The added 8 is for handle 7, where the remainder is -1. With both
  // mirrors the handle stays as it is.
  if (bits == kMirrorX || bits == kMirrorY) handle = ((6 - handle) % 8 + 8) % 8;
  if (bits & kMirrorX) offset->x = -offset->x;
  if (bits & kMirrorY) offset->y = -offset->y;
  DPOINT f{1, 1};
  DPOINT a{};
  DPOINT moving{};
  DPOINT moved{};
  if (!HandleScale(handle, offset->x, offset->y, m_dAngle, &f, &a, &moving, &moved)) {
    *factors = f;
    return factors;
  }
  // A factor of 1 means no change along that side, so that part of the movement is removed and the
  // offset is turned back to match.
  if (bits != 0 && (f.x == 1 || f.y == 1)) {
    // The drag is reduced to the direction of the edge that moves.
    if (f.x == 1) moved.x = moving.x;
    if (f.y == 1) moved.y = moving.y;
    DPOINT pair[2] = {moving, moved};
    TurnPoints(pair, 2, m_dAngle, a.x, a.y);
    *offset = {pair[1].x - pair[0].x, pair[1].y - pair[0].y};
  }
  *anchor = a;
  *factors = f;
  return factors;
}

// Reads both points directly, so the frame must not have been freed.
DRECT* CVwRectParts::GetUprightContentRect(DRECT* out) {
  const DRECT frame{m_pPoints[0].x, m_pPoints[0].y, m_pPoints[1].x, m_pPoints[1].y};
  return InscribedUprightDRect(out, DegreesToRadians(m_dAngle), frame);
}

// Keeps the angle, unlike AddPoint. The corners are stored as given and are not sorted until the
// next ApplyTransformedPoints.
void CVwRectParts::SetFrameDRect(const DRECT* r) {
  if (m_nPoints != 2) ReplacePoints(2);
  m_pPoints[0] = {r->left, r->top};
  m_pPoints[1] = {r->right, r->bottom};
  UpdateTransformedPoints();
}

// The first matching pair wins and its result is not looked up again, so pairs that swap two
// colours work. A colour without a pair comes back unchanged.
COLORREF CVwRectParts::MapColor(const COLOR_PAIR* pairs, int count, COLORREF c) {
  for (int i = 0; i < count; ++i) {
    if (pairs[i].oldColor == c) return pairs[i].newColor;
  }
  return c;
}
