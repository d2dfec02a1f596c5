/*
 * Turns mouse and key messages into selecting, moving, rotating, copying and reshaping parts. A
 * press decides who gets the drag and records that in m_nState, together with the press point, the
 * last point and, for a part, m_pPart; moves and the release then switch on that state. Moves of a
 * part draw feedback only, and the part itself changes at the release, after SaveUndoState. XOR
 * feedback is erased by drawing it again with unchanged values, so an erase has to come before
 * m_ptLast, m_nHandle or m_bMappedHandle is updated. OnLButtonUp and End both return the tool to
 * idle and let go of the mouse.
 */
#include "app/drawlib/tools/VwSelectTool.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/tools/VwToolManager.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/view/VwView.h"
#include "platform/ui/window/Messages.h"

namespace {

// Returns a snapshot of the selection in list order, so callers can select and deselect parts
// while looping without disturbing the list position they walk by.
std::vector<CVwParts*> SelectedParts(const CVwPartsContainer* container) {
  std::vector<CVwParts*> parts;
  const CPtrList& selection = container->GetSelection();
  for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
    parts.push_back(static_cast<CVwParts*>(selection.GetNext(pos)));
  }
  return parts;
}

double Magnitude(double v) { return std::fabs(v); }

// The smaller of two magnitudes with the sign of v.
double WithSmallerMagnitude(double v, double smaller) { return v < 0 ? -smaller : smaller; }

constexpr double kRadiansToDegrees = 180.0 / kPi;

}  // namespace

// Stepping back by one modulo the count turns edge 3 into corner 2 and edge 1 into corner 0, for 8
// handles as (1 - 1 + 8) % 8. Adding the count keeps the dividend from going negative.
int CVwSelectTool::MappedHandle(CVwParts* part, int handle) {
  const int count = part->GetHandleCount(m_pSink);
  if ((count == 8 || count == 9) && (handle == 1 || handle == 3 || handle == 5 || handle == 7)) {
    return (handle - 1 + count) % count;
  }
  return handle;
}

// Selection size is part of the test: the same part selected together with others is not rotated,
// and MoveSelection and ReleaseMove then take their offset path.
bool CVwSelectTool::RotatesAboutOrigin(CVwPartsContainer* container) const {
  return m_pPart != nullptr && m_pPart->ExcludeFromRubberBand() && container->GetSelection().GetCount() == 1;
}

// The turn is the difference of two directions seen from (0, 0), so it is zero at the press point
// and depends on direction only, not on how far out the pointer is.
double CVwSelectTool::AngleFromPress(DPOINT point) const {
  return (LineAngle(0, 0, point.x, point.y) - LineAngle(0, 0, m_ptPress.x, m_ptPress.y)) * kRadiansToDegrees;
}

// Draws or erases, depending on whether the same feedback is already on the screen. A part that
// shows all handles gets the whole-number offset of one handle; other parts get scale factors
// about the opposite handle. The result depends on m_nHandle and m_bMappedHandle as well as on the
// offset, so an erase needs the values of the matching draw.
void CVwSelectTool::DrawHandleDrag(DPOINT offset) {
  if (m_pPart->ShowsAllHandles(m_pSink)) {
    const int handle = m_bMappedHandle ? MappedHandle(m_pPart, m_nHandle) : m_nHandle;
    m_pPart->DrawHandleFeedback(m_pSink, handle, RoundHalfAway(offset.x), RoundHalfAway(offset.y));
    return;
  }
  double sx = 1;
  double sy = 1;
  DPOINT anchor{};
  ScaleFactors(m_pPart, m_nHandle, offset, &sx, &sy, &anchor);
  m_pPart->DrawScaleFeedback(m_pSink, sx, sy, anchor.x, anchor.y);
}

void CVwSelectTool::OnLButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) {
  m_nState = kIdle;
  m_hAppDrag = nullptr;
  // A press that ends an in-place edit is used up by that: it starts no drag, and the state stays
  // idle.
  if (FinishInPlaceEdit(container, true)) {
    if (m_pSink->GetView() != nullptr) m_pSink->GetView()->SetFocus();
    return;
  }
  m_nHandle = 0;
  m_ptPress = m_ptLast = {x, y};
  m_bUnmoved = 0;
  m_bMappedHandle = 0;
  int handle = 0;
  // The order of these tests is the priority: the sink's claim, then an application drag, then
  // handles of selected parts, then parts, and the rubber band when nothing was hit. Handles come
  // before parts so that a handle lying over another part can still be grabbed.
  if (m_pSink->OnPreButtonDown(m_pManager, container, flags, x, y)) {
    m_pSink->CaptureMouse();
    m_nState = kClaimed;
  } else if (void* drag = m_pSink->BeginAppDrag(m_pManager, container, flags, x, y); drag != nullptr) {
    m_hAppDrag = drag;
    m_pSink->CaptureMouse();
    m_nState = kAppDrag;
  } else if (CVwParts* part = container->HitTestSelectedHandles(x, y, &handle, m_pSink); part != nullptr) {
    m_pSink->CaptureMouse();
    m_pPart = part;
    // The press point becomes the handle's own point instead of the pointer position, so later
    // offsets are measured from the handle and a slightly off-centre grab does not add its error
    // to them.
    part->GetHandlePoint(&m_ptPress, m_pSink, handle);
    m_ptLast = m_ptPress;
    m_pSink->ClampPointToPage(&m_ptLast);
    m_nHandle = handle;
    m_nState = kDragging;
    m_pSink->SetToolCursor(m_pManager, container, flags, x, y);
    // Feedback is on the screen from the press onwards, before the first move. ReleaseHandleDrag
    // and End therefore erase it even when the mouse never moved.
    DrawHandleDrag(SubDPoint(m_ptLast, m_ptPress));
  } else if (CVwParts* hit = container->HitTestParts(x, y, m_pSink); hit != nullptr) {
    int toggle = (flags & MK_SHIFT) ? 1 : 0;
    // Shift does not toggle when the hit part or a selected one is excluded from the rubber band;
    // the press then selects as it would without Shift.
    if (hit->ExcludeFromRubberBand()) toggle = 0;
    for (CVwParts* selected : SelectedParts(container)) {
      if (selected->ExcludeFromRubberBand()) toggle = 0;
    }
    // A press on a part that is already selected keeps the whole selection, which lets several
    // parts be dragged together. Only a plain press on an unselected part clears the selection
    // first.
    if (!toggle && !container->IsSelected(hit)) {
      const std::vector<CVwParts*> before = SelectedParts(container);
      for (CVwParts* selected : before) {
        container->Deselect(selected);
        m_pSink->DrawPartHandles(nullptr, selected);
      }
      if (!before.empty()) NotifySelectionChanged(container);
    }
    if (container->Select(hit, toggle)) {
      m_pSink->DrawPartHandles(nullptr, hit);
      NotifySelectionChanged(container);
    }
    // A Shift press may have just deselected the part. Then nothing is captured, the state stays
    // idle and no move begins.
    if (container->IsSelected(hit)) {
      m_pSink->CaptureMouse();
      m_pPart = hit;
      m_nState = kMoving;
    }
  } else {
    m_pSink->CaptureMouse();
    m_nState = kRubberBand;
  }
  if (m_nState == kMoving || m_nState == kRubberBand) m_pSink->SetToolCursor(m_pManager, container, flags, x, y);
  m_bUnmoved = 1;
}

// One step of a handle drag: erase the old feedback, scroll, work out the allowed offset, then
// draw the new feedback and store it. The stored last point is the press point plus the adjusted
// offset, not the pointer, because the release and the next erase are computed from it.
void CVwSelectTool::DragHandle(UINT flags, DPOINT point) {
  const int mappedBefore = m_bMappedHandle;
  // This comes before scrolling and before m_bMappedHandle is reset, since both can change what
  // the old feedback is computed from.
  DrawHandleDrag(SubDPoint(m_ptLast, m_ptPress));
  m_pSink->AutoScroll(m_pManager, flags, point.x, point.y);
  m_pSink->ClampPointToPage(&point);
  DPOINT d = SubDPoint(point, m_ptPress);
  m_bMappedHandle = 0;
  const bool showsAll = m_pPart->ShowsAllHandles(m_pSink) != 0;
  const bool pointList = m_pPart->IsPointList() != 0;
  if ((flags & MK_SHIFT) && !(m_pSink->IsDetailEditing(m_pPart) && pointList)) {
    if (!showsAll && !pointList) {
      // Both axes get the shorter distance and keep their own direction: an offset of (10, -4)
      // becomes (4, -4).
      const double smaller = std::min(Magnitude(d.x), Magnitude(d.y));
      d = {WithSmallerMagnitude(d.x, smaller), WithSmallerMagnitude(d.y, smaller)};
    } else {
      const int mapped = MappedHandle(m_pPart, m_nHandle);
      DPOINT h{};
      DPOINT o{};
      m_pPart->GetHandlePoint(&h, m_pSink, mapped);
      m_pPart->GetOppositeHandlePoint(&o, m_pSink, mapped);
      const DPOINT n = AddDPoint(h, d);
      DPOINT target{};
      // A line snaps to the axis on which its moved end lies farther from the other end. On a tie
      // it becomes horizontal.
      if (m_pPart->IsLine()) {
        target = Magnitude(n.y - o.y) > Magnitude(n.x - o.x) ? DPOINT{o.x, n.y} : DPOINT{n.x, o.y};
      } else {
        // Proportions are kept by using the smaller factor on both axes. With h = (100, 50), o =
        // (0, 0) and d = (20, 50) the factors are 1.2 and 2, so 1.2 wins, the target is (120, 60)
        // and d becomes (20, 10). An axis without extent counts as factor 1, which avoids a
        // division by zero.
        double sx = h.x - o.x != 0 ? (n.x - o.x) / (h.x - o.x) : 1.0;
        double sy = h.y - o.y != 0 ? (n.y - o.y) / (h.y - o.y) : 1.0;
        const double smaller = std::min(Magnitude(sx), Magnitude(sy));
        sx = WithSmallerMagnitude(sx, smaller);
        sy = WithSmallerMagnitude(sy, smaller);
        target = {o.x + (h.x - o.x) * sx, o.y + (h.y - o.y) * sy};
      }
      d = SubDPoint(target, h);
      m_bMappedHandle = 1;
    }
  }
  // The part receives the handle and the offset by address and can adjust both, so the factors
  // below are computed only after this call.
  m_pPart->MoveHandle(m_pSink, flags, &m_nHandle, &d, m_ptPress);
  const auto refuse = [&] {
    // The old feedback goes back on the screen and the last point stays.
    m_bMappedHandle = mappedBefore;
    DrawHandleDrag(SubDPoint(m_ptLast, m_ptPress));
  };
  double sx = 1;
  double sy = 1;
  DPOINT anchor{};
  if (showsAll) {
    ScaleFactors(m_pPart, m_bMappedHandle ? MappedHandle(m_pPart, m_nHandle) : m_nHandle, d, &sx, &sy, &anchor);
    // A factor of 0 means the handle has reached its opposite on that axis and the part would have
    // no extent there: with h.x = 100 and o.x = 20 this happens at d.x = -80. A line is allowed
    // through, as a horizontal or vertical line has no extent on one axis.
    if ((sx == 0 || sy == 0) && !m_pPart->IsLine()) {
      refuse();
      return;
    }
  } else {
    ScaleFactors(m_pPart, m_nHandle, d, &sx, &sy, &anchor);
    if (sx == 0 || sy == 0) {
      refuse();
      return;
    }
  }
  DrawHandleDrag(d);
  m_ptLast = AddDPoint(m_ptPress, d);
  m_bUnmoved = 0;
}

void CVwSelectTool::MoveSelection(CVwPartsContainer* container, UINT flags, DPOINT point) {
  if (RotatesAboutOrigin(container)) {
    if (!m_pPart->IsLocked()) {
      // The first move has no earlier rotation feedback to erase, because a press on a part draws
      // none.
      if (!m_bUnmoved) m_pPart->DrawRotateFeedback(m_pSink, AngleFromPress(m_ptLast));
      m_pSink->AutoScroll(m_pManager, flags, point.x, point.y);
      m_pSink->ClampPointToPage(&point);
      m_pPart->DrawRotateFeedback(m_pSink, AngleFromPress(point));
    }
  } else if (m_pSink->ShowsMoveFeedback()) {
    DPOINT d = SubDPoint(point, m_ptPress);
    if (flags & MK_SHIFT) {
      // Shift keeps the longer direction and drops the other, with a tie going to horizontal: (5,
      // -3) becomes (5, 0). This precedes the page clamp, so the clamp works on the offset that
      // will really be used.
      if (Magnitude(d.x) >= Magnitude(d.y)) {
        d.y = 0;
      } else {
        d.x = 0;
      }
    }
    DRECT bounds{};
    container->GetSelectionBounds(&bounds);
    m_pSink->ClampOffsetToPage(&d, &bounds);
    point = AddDPoint(m_ptPress, d);
    // On the first move this offset is zero, so the call draws an outline at the start position,
    // which stays while later moves replace the second one. End erases both.
    m_pSink->DrawMoveFeedback(container, SubDPoint(m_ptLast, m_ptPress));
    m_pSink->AutoScroll(m_pManager, flags, point.x, point.y);
    m_pSink->DrawMoveFeedback(container, d);
  }
  // With feedback this is the constrained point, from which ReleaseMove takes its offset. Without
  // move feedback it is the pointer position as received, with neither Shift nor the page clamp
  // applied.
  m_ptLast = point;
  m_bUnmoved = 0;
}

void CVwSelectTool::OnMouseMove(CVwPartsContainer* container, UINT flags, double x, double y) {
  DPOINT point{x, y};
  // A drag lasts while the button is held: a move without it means its
  // button-up went where the view did not hear it, and the drag ends as
  // Escape ends it.
  if ((m_nState == kDragging || m_nState == kMoving || m_nState == kRubberBand) && !(flags & MK_LBUTTON)) {
    End(ChangePending(), container, 1);
    return;
  }
  switch (m_nState) {
    case kIdle:
      m_pSink->SetHoverCursor(m_pManager, container, flags, x, y);
      break;
    case kClaimed:
      m_pSink->OnClaimedMouseMove(m_pManager, container, flags, x, y);
      break;
    case kAppDrag:
      m_pSink->AppDragMove(m_pManager, m_hAppDrag, flags, x, y);
      break;
    case kDragging:
      m_pSink->SetToolCursor(m_pManager, container, flags, x, y);
      // A refused move keeps the last point and the moved flag as they were.
      if (m_pPart != nullptr) {
        DragHandle(flags, point);
        return;
      }
      break;
    case kMoving:
      m_pSink->SetToolCursor(m_pManager, container, flags, x, y);
      if (m_pPart != nullptr) {
        MoveSelection(container, flags, point);
        return;
      }
      break;
    case kRubberBand:
      m_pSink->SetToolCursor(m_pManager, container, flags, x, y);
      // DrawRubberBand is given no points, so the old band has to be erased before m_ptLast
      // changes and the new one drawn after it.
      if (!m_bUnmoved) m_pSink->DrawRubberBand(m_pManager);
      m_pSink->AutoScroll(m_pManager, flags, x, y);
      m_ptLast = point;
      m_pSink->DrawRubberBand(m_pManager);
      break;
    default:
      break;
  }
  m_ptLast = point;
  m_bUnmoved = 0;
}

// The release point is not used: the change comes from m_ptLast, so the part ends up as the last
// accepted feedback showed it. If no move was accepted, the feedback of the press is erased and
// neither an undo state nor a modified mark is made.
void CVwSelectTool::ReleaseHandleDrag() {
  if (m_bUnmoved) {
    DrawHandleDrag(SubDPoint(m_ptLast, m_ptPress));
    return;
  }
  m_pSink->SaveUndoState();
  // Invalidating before and after the change covers both the old and the new area of the part.
  m_pPart->Invalidate(m_pSink, 1);
  const DPOINT d = SubDPoint(m_ptLast, m_ptPress);
  if (!m_pPart->ShowsAllHandles(m_pSink)) {
    double sx = 1;
    double sy = 1;
    DPOINT anchor{};
    ScaleFactors(m_pPart, m_nHandle, d, &sx, &sy, &anchor);
    m_pPart->Scale(m_pSink, sx, sy, anchor.x, anchor.y);
  } else {
    m_pPart->MovePoint(m_pSink, m_bMappedHandle ? MappedHandle(m_pPart, m_nHandle) : m_nHandle, d.x, d.y);
  }
  m_pPart->Invalidate(m_pSink, 1);
  MarkModified(m_pPart->GetContainer());
}

void CVwSelectTool::ReleaseMove(CVwPartsContainer* container, UINT flags, DPOINT point) {
  if (m_bUnmoved) return;
  if (RotatesAboutOrigin(container)) {
    if (m_pPart->IsLocked()) return;
    // The feedback is erased before anything else can return, and with the last point it was drawn
    // from. The final angle comes from the release point, and a turn of exactly 0 leaves no undo
    // state.
    m_pPart->DrawRotateFeedback(m_pSink, AngleFromPress(m_ptLast));
    m_pPart->Invalidate(m_pSink, 1);
    m_pSink->AutoScroll(m_pManager, flags, point.x, point.y);
    m_pSink->ClampPointToPage(&point);
    const double degrees = AngleFromPress(point);
    if (degrees == 0) return;
    m_pSink->SaveUndoState();
    m_pPart->Rotate(degrees, nullptr);
    m_pPart->Invalidate(m_pSink, 1);
    MarkModified(container);
    return;
  }
  const DPOINT d = SubDPoint(m_ptLast, m_ptPress);
  // An offset below one unit on both axes counts as a click: (0.6, 0.9) is dropped, while (0.6, 1)
  // moves the parts.
  if (Magnitude(d.x) < 1 && Magnitude(d.y) < 1) return;
  m_pSink->SaveUndoState();
  // Ctrl is read at the release, so it can be pressed or let go during the drag. The originals
  // stay where they are and lose their selection, and the moved copies are selected instead; a
  // part whose Clone gives null stays selected and uncopied.
  if ((flags & MK_CONTROL) && m_pSink->AllowsCopyOnDrag()) {
    std::vector<CVwParts*> copies;
    for (CVwParts* part : SelectedParts(container)) {
      if (part->ExcludeFromRubberBand()) continue;
      CVwParts* copy = part->Clone(0);
      if (copy == nullptr) continue;
      container->AddPart(copy);
      copy->Move(d.x, d.y);
      container->Deselect(part);
      part->Invalidate(m_pSink, 1);
      copies.push_back(copy);
    }
    for (CVwParts* copy : copies) {
      container->Select(copy, 0);
      copy->Invalidate(m_pSink, 1);
    }
    NotifySelectionChanged(container);
  } else {
    for (CVwParts* part : SelectedParts(container)) {
      part->Invalidate(m_pSink, 1);
      if (!part->ExcludeFromRubberBand()) part->Move(d.x, d.y);
      part->Invalidate(m_pSink, 1);
    }
  }
  MarkModified(container);
}

void CVwSelectTool::OnLButtonUp(CVwPartsContainer* container, UINT flags, double x, double y) {
  DPOINT point{x, y};
  switch (m_nState) {
    case kClaimed:
      m_pSink->ClampPointToPage(&point);
      m_pSink->OnClaimedButtonUp(m_pManager, container, flags, point.x, point.y);
      break;
    case kDragging:
      if (m_pPart != nullptr) ReleaseHandleDrag();
      break;
    case kMoving:
      if (m_pPart != nullptr) ReleaseMove(container, flags, point);
      break;
    case kAppDrag:
      m_pSink->AppDragEnd(m_pManager, m_hAppDrag, flags, x, y);
      break;
    case kRubberBand: {
      if (!m_bUnmoved) m_pSink->DrawRubberBand(m_pManager);
      DRECT band{m_ptPress.x, m_ptPress.y, m_ptLast.x, m_ptLast.y};
      // A band dragged up or to the left has its corners swapped, so they are put in order before
      // the parts are looked up. This also runs for a press without a move, with a band of zero
      // size.
      NormalizeDRect(&band);
      std::unique_ptr<CPtrList> changed = container->SelectInRect(band, (flags & MK_SHIFT) ? 1 : 0, m_pSink);
      for (POSITION pos = changed->GetHeadPosition(); pos != nullptr;) {
        m_pSink->DrawPartHandles(nullptr, static_cast<CVwParts*>(changed->GetNext(pos)));
      }
      if (!changed->IsEmpty()) NotifySelectionChanged(container);
      break;
    }
    default:
      break;
  }
  m_pPart = nullptr;
  m_nHandle = 0;
  if (m_nState != kIdle) m_pSink->ReleaseMouse();
  m_nState = kIdle;
  m_hAppDrag = nullptr;
  m_pSink->SetToolCursor(m_pManager, container, flags, x, y);
  m_pSink->SetAutoScrollTimer(0);
}

void CVwSelectTool::OnLButtonDblClk(CVwPartsContainer* container, UINT, double, double) {
  m_pSink->OnEditRequest(container);
}

void CVwSelectTool::OnRButtonDown(CVwPartsContainer*, UINT, double, double) {
  // No container is passed, so End takes it from the part being moved. The context menu flag is
  // cleared only when a drag was cancelled, so a right press while idle leaves it alone.
  if (End(ChangePending(), nullptr, 1) != 0) m_pSink->m_bContextMenu = 0;
}

// The step is one unit per key press before SnapOffset, which can change it using the bounds of
// the whole selection. A selection with no unlocked part that may move returns before an undo
// state is saved.
void CVwSelectTool::MoveByKey(CVwPartsContainer* container, DPOINT step) {
  bool movable = false;
  for (CVwParts* part : SelectedParts(container)) {
    if (!part->IsLocked() && !part->ExcludeFromRubberBand()) movable = true;
  }
  if (!movable) return;
  m_pSink->SaveUndoState();
  DRECT bounds{};
  container->GetSelectionBounds(&bounds);
  m_pSink->SnapOffset(&step, &bounds, 1);
  for (CVwParts* part : SelectedParts(container)) {
    if (part->ExcludeFromRubberBand()) continue;
    part->Invalidate(m_pSink, 1);
    part->Move(step.x, step.y);
    part->Invalidate(m_pSink, 1);
  }
  MarkModified(container);
}

void CVwSelectTool::OnKeyDown(CVwPartsContainer* container, UINT key, UINT repeat, UINT keyFlags) {
  switch (static_cast<int>(key)) {
    case VK_ESCAPE:
      End(ChangePending(), container, 1);
      return;
    case VK_LEFT:
      MoveByKey(container, {-1, 0});
      return;
    case VK_UP:
      MoveByKey(container, {0, -1});
      return;
    case VK_RIGHT:
      MoveByKey(container, {1, 0});
      return;
    case VK_DOWN:
      MoveByKey(container, {0, 1});
      return;
    default:
      CVwTool::OnKeyDown(container, key, repeat, keyFlags);
      return;
  }
}

// Cancels without changing a part: it erases by the same values the feedback was drawn with, then
// clears them, so the order matters. The discard argument is not used, as this tool holds no
// template part. Non-zero is returned for a moved selection even if the sink shows no move
// feedback.
int CVwSelectTool::End(int, CVwPartsContainer* container, int request) {
  int erased = 0;
  switch (m_nState) {
    case kDragging:
      // The press already drew the handle feedback: it goes whether or not
      // the mouse moved since.
      if (m_pPart != nullptr) {
        DrawHandleDrag(SubDPoint(m_ptLast, m_ptPress));
        m_pPart->Invalidate(m_pSink, 1);
        erased = 1;
      }
      break;
    case kMoving:
      if (m_pPart == nullptr || m_bUnmoved) break;
      if (container == nullptr) container = m_pPart->GetContainer();
      if (container != nullptr && RotatesAboutOrigin(container)) {
        if (!m_pPart->IsLocked()) m_pPart->DrawRotateFeedback(m_pSink, AngleFromPress(m_ptLast));
        m_pPart->Invalidate(m_pSink, 1);
      } else if (container != nullptr && m_pSink->ShowsMoveFeedback()) {
        // The outline at the start and the one at the last offset.
        m_pSink->DrawMoveFeedback(container, SubDPoint(m_ptLast, m_ptPress));
        m_pSink->DrawMoveFeedback(container, DPOINT{0, 0});
        for (CVwParts* part : SelectedParts(container)) part->Invalidate(m_pSink, 1);
      }
      erased = 1;
      break;
    case kAppDrag:
      m_pSink->InvalidateDRect(nullptr, TRUE);
      erased = 1;
      break;
    case kRubberBand:
      if (!m_bUnmoved) {
        m_pSink->DrawRubberBand(m_pManager);
        erased = 1;
      }
      break;
    default:
      break;
  }
  m_pPart = nullptr;
  m_nHandle = 0;
  if (m_nState != kIdle) m_pSink->ReleaseMouse();
  m_nState = kIdle;
  m_hAppDrag = nullptr;
  m_pSink->SetAutoScrollTimer(0);
  if (request) RequestTool(ToolAfterCancel());
  return erased;
}
