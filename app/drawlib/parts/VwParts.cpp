// The base part: points, archive record, editing operations, handles and
// frame. Regions and hit tests are in VwPartsHitTest.cpp, drawing in
// VwPartsDraw.cpp.

#include "app/drawlib/parts/VwParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/geometry/GeometryArchive.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/parts/VwGroupParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/files/File.h"

IMPLEMENT_SERIAL(CVwParts, CObject, VERSIONABLE_SCHEMA)

namespace {

// Points are read in steps of this many, so that a count the file cannot
// hold never allocates more than the bytes actually there.
constexpr DWORD kPointReadStep = 4096;

std::vector<DPOINT> ReadPointArray(CArchive& ar, DWORD count) {
  ar.CheckCount(count, sizeof(DPOINT));
  std::vector<DPOINT> points;
  points.reserve(std::min(count, kPointReadStep));
  for (DWORD i = 0; i < count; ++i) {
    DPOINT p{};
    ReadDPoint(ar, &p);
    // A single coordinate out of range rejects the whole record.
    if (!IsPartCoordinate(p.x) || !IsPartCoordinate(p.y)) ThrowBadPartRecord(ar);
    points.push_back(p);
  }
  return points;
}

}  // namespace

// Does not return. The file path goes into the exception, or null when the archive has no file.
void ThrowBadPartRecord(CArchive& ar) {
  const CFile* file = ar.GetFile();
  AfxThrowArchiveException(CArchiveException::genericException,
                           file != nullptr ? static_cast<LPCSTR>(file->GetFilePath()) : nullptr);
}

CVwParts::CVwParts() = default;

// The container is taken over but the group is not: a copy of a grouped part does not become a
// member of that group.
CVwParts::CVwParts(const CVwParts& src)
    : CObject(), m_bLocked(src.m_bLocked), m_dwState(src.m_dwState), m_pContainer(src.m_pContainer) {
  ReplacePoints(src.m_nPoints, src.m_pPoints.get());
}

CVwParts::~CVwParts() { CVwParts::FreePoints(); }

void CVwParts::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_nPoints);
    for (int i = 0; i < m_nPoints; ++i) ar << m_pPoints[i];
    ar << static_cast<DWORD>(m_bLocked) << m_dwState;
    return;
  }
  DWORD count = 0;
  ar >> count;
  // More points than an int counts cannot be held; the check of the bytes
  // left refuses such counts in any file that can tell its length.
  if (count > static_cast<DWORD>(INT32_MAX)) ThrowBadPartRecord(ar);
  const std::vector<DPOINT> points = ReadPointArray(ar, count);
  DWORD locked = 0;
  DWORD state = 0;
  ar >> locked >> state;
  // The part is changed only after everything has been read, so an exception on the way leaves its
  // points, lock and state as they were.
  ReplacePoints(static_cast<int>(points.size()), points.data());
  m_bLocked = static_cast<int>(locked);
  m_dwState = state;
}

void CVwParts::FreePoints() {
  m_pPoints.reset();
  m_nPoints = 0;
}

// The new array is filled before the old one is released, so pts may point into m_pPoints, as it
// does in RemoveLastPoint. Without pts the new points are all (0, 0); n of 0 or less empties the
// part.
void CVwParts::ReplacePoints(int n, const DPOINT* pts) {
  if (n <= 0) {
    m_pPoints.reset();
    m_nPoints = 0;
    return;
  }
  auto points = std::make_unique<DPOINT[]>(static_cast<std::size_t>(n));
  if (pts != nullptr) std::copy(pts, pts + n, points.get());
  m_pPoints = std::move(points);
  m_nPoints = n;
}

DRECT CVwParts::PointBounds() const {
  DRECT box{};
  BoundingDRect(&box, m_pPoints.get(), m_nPoints);
  return box;
}

bool CVwParts::InDetailMode(CVwEventDefine* sink) { return sink != nullptr && sink->IsDetailEditing(this) != 0; }

// The pattern of the edits here: change the points that GetPoints hands out, then call
// ApplyTransformedPoints(1), the hook by which a derived class brings its other set of points into
// line. Leaving out the second step would let the two sets drift apart there.
void CVwParts::Scale(CVwEventDefine*, double sx, double sy, double ax, double ay) {
  if (m_bLocked) return;
  ScalePoints(ax, ay, GetPoints(), sx, sy);
  ApplyTransformedPoints(1);
}

void CVwParts::MovePoint(CVwEventDefine*, int index, double dx, double dy) {
  if (m_bLocked) return;
  // An index without a point moves nothing, but the hook below still runs.
  if (index >= 0 && index < m_nPoints) {
    DPOINT& p = GetPoints()[index];
    p.x += dx;
    p.y += dy;
  }
  ApplyTransformedPoints(1);
}

void CVwParts::Move(double dx, double dy) {
  if (m_bLocked) return;
  DPOINT* pts = GetPoints();
  for (int i = 0; i < m_nPoints; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  ApplyTransformedPoints(1);
}

// Turns the stored points, not those of GetPoints. Without a centre the middle of their bounds is
// used; a single point stays where it is even when a centre is given.
void CVwParts::Rotate(double degrees, const DPOINT* centre) {
  if (m_bLocked) return;
  if (m_nPoints > 1) {
    DPOINT c{};
    if (centre != nullptr) {
      c = *centre;
    } else {
      const DRECT box = PointBounds();
      c = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    RotateDPoints(DegreesToRadians(degrees), c.x, c.y, m_pPoints.get(), m_nPoints);
  }
  ApplyTransformedPoints(1);
}

void CVwParts::SetAngle(double) {}

void CVwParts::RestoreStandardRatio() {
  DPOINT frame[4];
  GetFrame(frame, 0);
  DRECT box{};
  BoundingDRect(&box, frame, 4);
  const double w = box.right - box.left;
  const double h = box.bottom - box.top;
  // A box without width or height (a straight line) keeps its shape rather
  // than collapsing to a point or dividing by zero.
  double sx = 1;
  double sy = 1;
  if (w != 0 && h != 0) {
    // The longer side shrinks to the shorter: a box of 40 by 20 gets sx = 20 / 40 = 0.5 and
    // becomes 20 by 20, with its left and top edges fixed. A locked part is refused by Scale.
    if (h > w) {
      sy = w / h;
    } else {
      sx = h / w;
    }
  }
  Scale(nullptr, sx, sy, box.left, box.top);
}

void CVwParts::FitToContent(const DPOINT*) {}

void CVwParts::Mirror(CVwEventDefine* sink, int flag) {
  if (m_bLocked) return;
  const DRECT box = PointBounds();
  const double cx = (box.left + box.right) / 2;
  const double cy = (box.top + box.bottom) / 2;
  // Mirroring is a scale by -1 about the middle. In a box from 10 to 30 the middle is 20, so x =
  // 10 goes to 20 - (10 - 20) = 30 and the bounds stay the same. A nonzero flag swaps left and
  // right, zero swaps top and bottom.
  if (flag) {
    Scale(sink, -1, 1, cx, cy);
  } else {
    Scale(sink, 1, -1, cx, cy);
  }
}

void CVwParts::MoveHandle(CVwEventDefine*, UINT, int*, DPOINT*, DPOINT) {}

void CVwParts::AddPoint(DPOINT p) {
  std::vector<DPOINT> points(m_pPoints.get(), m_pPoints.get() + m_nPoints);
  points.push_back(p);
  ReplacePoints(static_cast<int>(points.size()), points.data());
}

// Removing the only point, or passing a nonzero all, empties the part.
void CVwParts::RemoveLastPoint(int all) {
  if (all == 0 && m_nPoints > 1) {
    ReplacePoints(m_nPoints - 1, m_pPoints.get());
    return;
  }
  FreePoints();
}

void CVwParts::ToggleClosed() {}

int CVwParts::BeginInPlaceEdit(CVwPartsContainer*, CVwEventDefine*) { return 0; }

void CVwParts::FocusInPlaceEditor(CVwPartsContainer*) {}

// Needs a container; null is not checked.
void CVwParts::EndInPlaceEdit(CVwPartsContainer* container) { container->SetInPlacePart(nullptr); }

void CVwParts::CancelInPlaceEdit(CVwPartsContainer*) {}

void CVwParts::UpdateInPlaceEditorRect(CVwPartsContainer*, CVwEventDefine*) {}

// In detail mode each point is a handle; otherwise there are the eight of the frame.
int CVwParts::GetHandleCount(CVwEventDefine* sink) { return InDetailMode(sink) ? m_nPoints : 8; }

DPOINT* CVwParts::GetHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) {
  if (InDetailMode(sink)) {
    const DPOINT* pts = GetPoints();
    *out = index >= 0 && index < m_nPoints ? pts[index] : (m_nPoints > 0 ? pts[0] : DPOINT{0, 0});
    return out;
  }
  DPOINT frame[4];
  GetFrame(frame, 0);
  DRECT box{};
  BoundingDRect(&box, frame, 4);
  const double cx = (box.left + box.right) / 2;
  const double cy = (box.top + box.bottom) / 2;
  // The frame's handles start at the left top corner and run along the top, down the right side,
  // back along the bottom and up the left side. Index 0 and any index outside 1..7 give the left
  // top corner.
  switch (index) {
    case 1: *out = {cx, box.top}; break;
    case 2: *out = {box.right, box.top}; break;
    case 3: *out = {box.right, cy}; break;
    case 4: *out = {box.right, box.bottom}; break;
    case 5: *out = {cx, box.bottom}; break;
    case 6: *out = {box.left, box.bottom}; break;
    case 7: *out = {box.left, cy}; break;
    default: *out = {box.left, box.top}; break;
  }
  return out;
}

DPOINT* CVwParts::GetOppositeHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) {
  const int n = GetHandleCount(sink);
  // A part without handles has no opposite one; its handle point stands in.
  if (n <= 0) return GetHandlePoint(out, sink, index);
  // Half the count further on, wrapping round: of eight handles, 1 is opposite 5, and 6 gives (6 +
  // 4) % 8 = 2. With an odd count the half is rounded down, so of three handles 0 gives 1.
  return GetHandlePoint(out, sink, (index + n / 2) % n);
}

int CVwParts::DragsHandleExactly() { return 0; }

int CVwParts::IsLine() { return 0; }

int CVwParts::CanMirror() { return 1; }

int CVwParts::IsPointList() { return 0; }

int CVwParts::IsRotated() { return 0; }

int CVwParts::CanMovePoint() { return 1; }

int CVwParts::NextCreateStep(void*) { return 0; }

int CVwParts::HasInPlaceEditor() { return 0; }

int CVwParts::ShouldDiscard() {
  // Polygon and OLE parts are no longer kept on labels; the classes are
  // looked up by name so that the base part needs none of them.
  for (LPCSTR name : {"CVwPolyParts", "CVwOLEParts"}) {
    const CRuntimeClass* discarded = CRuntimeClass::FromName(name);
    // IsKindOf also matches classes derived from the two named ones.
    if (discarded != nullptr && IsKindOf(discarded)) return 1;
  }
  return 0;
}

int CVwParts::HasStandardRatio() { return 1; }

int CVwParts::SelectAfterCreate() { return 1; }

int CVwParts::ExcludeFromRubberBand() { return 0; }

int CVwParts::ShowsAllHandles(CVwEventDefine* sink) { return InDetailMode(sink) ? 1 : 0; }

double CVwParts::GetAngle() { return 0.0; }

// Keeps (ax, ay) fixed and scales the distance from it: with ax = 10 and sx = 2, x = 15 becomes
// 20. pts must hold m_nPoints entries.
void CVwParts::ScalePoints(double ax, double ay, DPOINT* pts, double sx, double sy) {
  for (int i = 0; i < m_nPoints; ++i) {
    pts[i].x = ax + sx * (pts[i].x - ax);
    pts[i].y = ay + sy * (pts[i].y - ay);
  }
}

// A derived class may hand out a separate working array instead. It needs at least m_nPoints
// entries, since the edits above index it by that count.
DPOINT* CVwParts::GetPoints() { return m_pPoints.get(); }

void CVwParts::UpdateTransformedPoints() {}

void CVwParts::ApplyTransformedPoints(int) {}

void CVwParts::GetFrame(DPOINT out[4], double margin) {
  DRECT box = PointBounds();
  if (margin != 0) InflateDRectXY(&box, margin, margin);
  DRectToCorners(box.left, box.top, box.right, box.bottom, out);
}

void CVwParts::GetDrawFrame(DPOINT out[4], double margin) { GetFrame(out, margin); }

void CVwParts::GetGroupFrame(DPOINT out[4], double margin) { GetFrame(out, margin); }

// A derived class has to override this, or its copy would be a bare CVwParts with the points only.
CVwParts* CVwParts::Clone(int) { return new CVwParts(*this); }

void CVwParts::ResetCreateSteps() {}

int CVwParts::GetAttribute(int, void*, int) { return 0; }

// 0 means that the id is not handled; the derived classes return 1 for the ids they take.
int CVwParts::SetAttribute(int, INT_PTR, int) { return 0; }

COLORREF CVwParts::GammaCorrectColor(double gamma, COLORREF color) {
  const double g = 1 / gamma;
  COLORREF result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double c = static_cast<double>((color >> shift) & 0xFF);
    // Each colour byte is raised to 1 / gamma on a scale of 0 to 1 and rounded. With gamma 2 the
    // value 64 becomes the root of 0.251, about 0.501, times 255, which rounds to 128; 0 and 255
    // stay as they are. The top byte of the colour is not carried over.
    const int v = std::clamp(TruncateToInt(std::pow(c / 255, g) * 255 + 0.5), 0, 255);
    result |= static_cast<COLORREF>(v) << shift;
  }
  return result;
}

// Climbs through nested groups to the outermost one; null for a part in no group.
CVwGroupParts* CVwParts::GetTopGroup() const {
  CVwGroupParts* top = m_pGroup;
  while (top != nullptr && top->GetGroup() != nullptr) top = top->GetGroup();
  return top;
}

CVwPartsContainer* CVwParts::GetContainer() const {
  const CVwGroupParts* top = GetTopGroup();
  // For a grouped part the outermost group's container counts and its own m_pContainer is ignored,
  // so a change of container need only reach that group.
  return top != nullptr ? top->m_pContainer : m_pContainer;
}
