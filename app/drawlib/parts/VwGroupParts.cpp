/*
 * Treats a list of child parts as one part by passing each edit on to the children. The list is
 * the real state; the two points of the group are derived from it, so every method that changes
 * the children ends with UpdateTransformedPoints, apart from FreePoints, which drops both. Moving,
 * scaling and turning do nothing while the group is locked. Loading gathers the new children
 * completely before the old ones are given up.
 */
#include "app/drawlib/parts/VwGroupParts.h"

#include <memory>
#include <vector>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/container/PendingParts.h"
#include "app/drawlib/parts/VwRectParts.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/collections/StringList.h"

IMPLEMENT_SERIAL(CVwGroupParts, CVwParts, VERSIONABLE_SCHEMA)

namespace {

// Groups being read inside one another right now.
int g_loadNesting = 0;

constexpr int kFontFaceNames = 1;

// The cast is unchecked and relies on the list holding nothing but parts, which AddChild ensures
// by its parameter type.
CVwParts* AsPart(CObject* object) { return static_cast<CVwParts*>(object); }

}  // namespace

CVwGroupParts::CVwGroupParts() = default;

// The base is default-constructed, so the lock and the state are copied by hand. The points are
// derived from the cloned children instead of being copied.
CVwGroupParts::CVwGroupParts(const CVwGroupParts& src) : CVwParts() {
  for (POSITION pos = src.m_children.GetHeadPosition(); pos != nullptr;) {
    CVwParts* child = AsPart(src.m_children.GetNext(pos))->Clone(0);
    child->SetGroup(this);
    m_children.AddTail(child);
  }
  m_bLocked = src.m_bLocked;
  m_dwState = src.m_dwState;
  UpdateTransformedPoints();
}

CVwGroupParts::~CVwGroupParts() { CVwGroupParts::FreePoints(); }

void CVwGroupParts::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WritePartList(ar, m_children);
    return;
  }
  // The check comes before the count is raised: the outermost group sees 0, and a group met while
  // 256 are already being read is refused.
  if (g_loadNesting >= kMaxNesting) ThrowBadPartRecord(ar);
  // The destructor lowers the count even when reading a child throws; otherwise one bad document
  // would leave less depth for the next.
  struct NestingScope {
    NestingScope() { ++g_loadNesting; }
    ~NestingScope() { --g_loadNesting; }
  } nesting;

  // If ReadList throws, the code below is not reached and the group still has its previous
  // children.
  PendingParts read;
  read.ReadList(ar);
  CVwGroupParts::FreePoints();
  for (CVwParts* child : read.Release()) {
    child->SetGroup(this);
    m_children.AddTail(child);
  }
  UpdateTransformedPoints();
}

void CVwGroupParts::FreePoints() {
  CVwParts::FreePoints();
  while (!m_children.IsEmpty()) delete AsPart(m_children.RemoveHead());
}

void CVwGroupParts::AddChild(CVwParts* child) {
  child->SetGroup(this);
  m_children.AddTail(child);
  UpdateTransformedPoints();
}

// Each child leaves the list before it is handed over, so the group will not delete it later. The
// emptied group then gets two points at the origin from GetFrame.
void CVwGroupParts::TakeChildren(CObList* out) {
  while (!m_children.IsEmpty()) {
    CVwParts* child = AsPart(m_children.RemoveHead());
    child->SetGroup(nullptr);
    out->AddTail(child);
  }
  UpdateTransformedPoints();
}

void CVwGroupParts::Move(double dx, double dy) {
  if (m_bLocked) return;
  for (POSITION pos = m_children.GetHeadPosition(); pos != nullptr;) AsPart(m_children.GetNext(pos))->Move(dx, dy);
  UpdateTransformedPoints();
}

// The corner m follows the mouse while the anchor stays, and each factor is the new distance over
// the old one. With the anchor at x = 0, m at 100 and dx = 50, that is (0 - 150) / (0 - 100) =
// 1.5. Dragging past the anchor gives a negative factor.
bool CVwGroupParts::HandleScale(int index, double dx, double dy, DPOINT* factors, DPOINT* anchor) {
  DPOINT corners[4];
  GetFrame(corners, 0);
  DPOINT m{};
  CVwRectParts::KeptFactor kept = CVwRectParts::kKeepNone;
  if (!CVwRectParts::HandleDragCorners(index, corners, &m, anchor, &kept)) return false;
  // A side of no length keeps its factor at 1 instead of dividing by zero.
  const double spanX = anchor->x - m.x;
  const double spanY = anchor->y - m.y;
  factors->x = spanX != 0 ? (anchor->x - (m.x + dx)) / spanX : 1;
  factors->y = spanY != 0 ? (anchor->y - (m.y + dy)) / spanY : 1;
  // An axis the handle must not change is reset to 1, whatever the mouse did along it.
  if (kept == CVwRectParts::kKeepX) factors->x = 1;
  if (kept == CVwRectParts::kKeepY) factors->y = 1;
  return true;
}

void CVwGroupParts::MovePoint(CVwEventDefine* sink, int index, double dx, double dy) {
  if (m_bLocked) return;
  DPOINT factors{};
  DPOINT anchor{};
  if (!HandleScale(index, dx, dy, &factors, &anchor)) return;
  for (POSITION pos = m_children.GetHeadPosition(); pos != nullptr;) {
    AsPart(m_children.GetNext(pos))->Scale(sink, factors.x, factors.y, anchor.x, anchor.y);
  }
  UpdateTransformedPoints();
}

void CVwGroupParts::Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  if (m_bLocked) return;
  // Unequal factors would skew a turned child, so both axes then take the smaller one: 2 and 1.5
  // become 1.5 and 1.5. Without a sink the factors are used as given. A nested group gets the same
  // sink and makes this check for itself.
  if (sink != nullptr && !ShowsAllHandles(sink)) sx = sy = sx <= sy ? sx : sy;
  for (POSITION pos = m_children.GetHeadPosition(); pos != nullptr;) {
    AsPart(m_children.GetNext(pos))->Scale(sink, sx, sy, ax, ay);
  }
  UpdateTransformedPoints();
}

void CVwGroupParts::Rotate(double degrees, const DPOINT* centre) {
  if (m_bLocked) return;
  // The centre is fixed before the first child turns and is the same for all, so the children keep
  // their places relative to one another.
  DPOINT c{};
  if (centre != nullptr) {
    c = *centre;
  } else {
    const DRECT box = PointBounds();
    c = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  }
  for (POSITION pos = m_children.GetHeadPosition(); pos != nullptr;) {
    AsPart(m_children.GetNext(pos))->Rotate(degrees, &c);
  }
  UpdateTransformedPoints();
}

void CVwGroupParts::SetAngle(double) {}

void CVwGroupParts::Mirror(CVwEventDefine*, int) {}

void CVwGroupParts::AddPoint(DPOINT) {}

void CVwGroupParts::RemoveLastPoint(int) {}

int CVwGroupParts::GetHandleCount(CVwEventDefine* sink) { return ShowsAllHandles(sink) ? 8 : 4; }

DPOINT* CVwGroupParts::GetHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) {
  DPOINT corners[4];
  GetFrame(corners, 0);
  return CVwRectParts::FrameHandlePoint(out, corners, ShowsAllHandles(sink) != 0, index);
}

int CVwGroupParts::CanMirror() { return 0; }

// A child that is a group answers for its own children in turn, so a turned part at any depth
// counts.
int CVwGroupParts::IsRotated() {
  for (POSITION pos = m_children.GetHeadPosition(); pos != nullptr;) {
    if (AsPart(m_children.GetNext(pos))->IsRotated()) return 1;
  }
  return 0;
}

int CVwGroupParts::HasStandardRatio() { return 0; }

int CVwGroupParts::ShowsAllHandles(CVwEventDefine*) { return IsRotated() ? 0 : 1; }

// Corners 0 and 2 are the ends of the frame's diagonal, which is enough to rebuild an upright box.
void CVwGroupParts::UpdateTransformedPoints() {
  DPOINT frame[4];
  GetFrame(frame, 0);
  const DPOINT corners[2] = {frame[0], frame[2]};
  ReplacePoints(2, corners);
}

void CVwGroupParts::GetFrame(DPOINT out[4], double margin) {
  if (m_children.IsEmpty()) {
    DRectToCorners(0, 0, 0, 0, out);
    return;
  }
  DRECT united{};
  // The first box is taken as it is; uniting it with the zeroed rectangle would stretch the frame
  // to the origin.
  bool first = true;
  for (POSITION pos = m_children.GetHeadPosition(); pos != nullptr;) {
    DPOINT frame[4];
    AsPart(m_children.GetNext(pos))->GetGroupFrame(frame, margin);
    DRECT box{};
    BoundingDRect(&box, frame, 4);
    if (first) {
      united = box;
      first = false;
    } else {
      const DPOINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
      // The union reads from a copy, so its result does not overwrite its own input.
      const DRECT previous = united;
      UnionDRect(&united, &previous, corners);
    }
  }
  DRectToCorners(united.left, united.top, united.right, united.bottom, out);
}

CVwParts* CVwGroupParts::Clone(int) { return new CVwGroupParts(*this); }

int CVwGroupParts::GetAttribute(int id, void* out, int extra) {
  if (id != kFontFaceNames) return 0;
  auto* names = static_cast<CStringList*>(out);
  for (POSITION pos = m_children.GetHeadPosition(); pos != nullptr;) {
    // Each child fills a list of its own, and only names not yet in the caller's list are added,
    // in order of first appearance. The child's return value does not matter: a child without
    // names simply leaves its list empty.
    CStringList childNames;
    AsPart(m_children.GetNext(pos))->GetAttribute(kFontFaceNames, &childNames, extra);
    for (POSITION name = childNames.GetHeadPosition(); name != nullptr;) {
      const CString& face = childNames.GetNext(name);
      if (names->Find(face) == nullptr) names->AddTail(face);
    }
  }
  return 1;
}

// The answer is 1 even when no child makes use of the names.
int CVwGroupParts::SetAttribute(int id, INT_PTR value, int) {
  if (id != kFontFaceNames) return 0;
  for (POSITION pos = m_children.GetHeadPosition(); pos != nullptr;) {
    AsPart(m_children.GetNext(pos))->SetAttribute(kFontFaceNames, value, 0);
  }
  return 1;
}

std::vector<DPOINT> CVwGroupParts::PointsCopy() { return {GetPoints(), GetPoints() + m_nPoints}; }
