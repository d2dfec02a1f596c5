/*
 * Collects the points of a part click by click, or lets a ready part follow the mouse until a
 * click drops it. Both ways work on one template part, and Commit adds a clone of it to the
 * container, selects the clone and asks for the next tool. Outlines are removed by drawing them a
 * second time, so m_ptLast has to hold the exact point of the last drawing until it is erased. A
 * press that the sink claims is passed back to the sink until the button is released.
 */
#include "app/drawlib/tools/VwPointTool.h"

#include <vector>

#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/tools/VwToolManager.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "platform/ui/window/Messages.h"

namespace {

DRECT FrameBounds(CVwParts* part) {
  DPOINT frame[4];
  part->GetFrame(frame, 0);
  DRECT bounds{};
  BoundingDRect(&bounds, frame, 4);
  return bounds;
}

}  // namespace

// Deletes the template that is still held. With request at 0 no tool change is asked for while the
// tool is going away.
CVwPointTool::~CVwPointTool() { End(1, nullptr, 0); }

bool CVwPointTool::HasPoints() const { return m_pPart != nullptr && m_pPart->GetPointCount() > 0; }

bool CVwPointTool::Placing() const { return HasPoints() && m_pManager != nullptr && m_pManager->IsPlacing(); }

// The part stays where BeginPlacing put it until the drop, so its bounds and m_ptPress belong
// together and the offset is the whole way from the start, not a step.
DPOINT CVwPointTool::PlacementOffset(DPOINT point) {
  const DRECT bounds = FrameBounds(m_pPart);
  DPOINT offset = SubDPoint(point, m_ptPress);
  m_pSink->ClampOffsetToPage(&offset, &bounds);
  return offset;
}

// Must run before m_ptLast, the part or its closed state changes, or the second drawing would not
// cover the first.
void CVwPointTool::EraseFeedback() {
  if (Placing()) {
    const DPOINT offset = SubDPoint(m_ptLast, m_ptPress);
    m_pSink->DrawOffsetOutline(m_pPart, &offset);
  } else {
    m_pSink->DrawOutlineFeedback(m_pPart, &m_ptLast);
  }
}

void CVwPointTool::BeginPlacing(DPOINT point, const DPOINT* fit) {
  m_ptPress = m_ptLast = point;
  m_pPart->AddPoint(point);
  m_pPart->FitToContent(fit);
  const DRECT bounds = FrameBounds(m_pPart);
  // Centres the part on the point: a 40 by 20 frame starting at (100, 100) moves by (-20, -10) to
  // (80, 90)-(120, 110).
  m_pPart->Move(-(bounds.right - bounds.left) / 2, -(bounds.bottom - bounds.top) / 2);
  m_bUnmoved = 1;
  const DPOINT none{0, 0};
  m_pSink->DrawOffsetOutline(m_pPart, &none);
}

void CVwPointTool::OnLButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) {
  FinishInPlaceEdit(container, false);
  DPOINT point{x, y};
  if (m_pSink->OnPreButtonDown(m_pManager, container, flags, x, y)) {
    m_nState = kClaimed;
    m_ptPress = m_ptLast = point;
  } else if (m_pPart == nullptr) {
    m_ptPress = m_ptLast = point;
    m_pSink->OnToolPoint(m_pManager, point);
  } else if (Placing()) {
    // The outline that followed the mouse goes; the part itself is drawn
    // where it lands.
    EraseFeedback();
    // Taken from the click itself, since the button can go down at another point than the last
    // move reported.
    const DPOINT offset = PlacementOffset(point);
    m_pPart->Move(offset.x, offset.y);
    Commit(container);
    m_ptPress = m_ptLast = point;
  } else {
    // Before the first point there is no outline on the screen, and drawing one here would leave
    // it behind.
    if (HasPoints()) m_pSink->DrawOutlineFeedback(m_pPart, &m_ptLast);
    m_pSink->ClampPointToPage(&point);
    m_pPart->AddPoint(point);
    m_pSink->DrawOutlineFeedback(m_pPart, &point);
    m_ptPress = m_ptLast = point;
  }
}

void CVwPointTool::OnMouseMove(CVwPartsContainer* container, UINT flags, double x, double y) {
  DPOINT point{x, y};
  if (m_nState == kIdle) {
    m_pSink->SetToolCursor(m_pManager, container, flags, x, y);
    if (HasPoints()) {
      if (Placing()) {
        EraseFeedback();
        const DPOINT offset = PlacementOffset(point);
        m_pSink->DrawOffsetOutline(m_pPart, &offset);
        // Keeps the limited position, not the mouse position. With the press at x = 100 and the
        // offset limited to 150, m_ptLast.x becomes 250 and EraseFeedback gets 150 again.
        point = AddDPoint(m_ptPress, offset);
      } else {
        EraseFeedback();
        m_pSink->ClampPointToPage(&point);
        m_pSink->DrawOutlineFeedback(m_pPart, &point);
      }
    }
  } else if (m_nState == kClaimed) {
    m_pSink->OnClaimedMouseMove(m_pManager, container, flags, x, y);
  }
  m_ptLast = point;
  m_bUnmoved = 0;
}

void CVwPointTool::OnLButtonUp(CVwPartsContainer* container, UINT flags, double x, double y) {
  if (m_nState == kClaimed) {
    m_pSink->OnClaimedButtonUp(m_pManager, container, flags, x, y);
    m_nState = kIdle;
  }
  m_pSink->SetAutoScrollTimer(0);
}

void CVwPointTool::OnLButtonDblClk(CVwPartsContainer* container, UINT, double, double) {
  if (m_nState != kClaimed && m_pPart != nullptr) Commit(container);
}

void CVwPointTool::OnRButtonDown(CVwPartsContainer*, UINT, double, double) {
  End(ChangePending(), nullptr, 1);
  m_pSink->m_bContextMenu = 0;
}

void CVwPointTool::OnReserved(CVwPartsContainer*, UINT, double, double) {}

void CVwPointTool::OnKeyDown(CVwPartsContainer* container, UINT key, UINT repeat, UINT keyFlags) {
  if (key == static_cast<UINT>(VK_ESCAPE)) {
    End(ChangePending(), nullptr, 1);
  } else if (key == static_cast<UINT>(VK_SPACE)) {
    if (m_pPart == nullptr) return;
    const bool shown = HasPoints();
    // The first call removes the outline in its old form and the second draws it in the new one,
    // as both use the same drawing.
    if (shown) EraseFeedback();
    m_pPart->ToggleClosed();
    if (shown) EraseFeedback();
  } else {
    CVwTool::OnKeyDown(container, key, repeat, keyFlags);
  }
}

void CVwPointTool::Commit(CVwPartsContainer* container) {
  if (m_pPart == nullptr || container == nullptr) return;
  // The rubber segment to the mouse goes before the part is drawn.
  if (!Placing() && HasPoints()) EraseFeedback();
  m_pSink->SaveUndoState();
  // The selection is copied first, because Deselect changes the list that the loop would otherwise
  // be walking.
  std::vector<CVwParts*> selected;
  const CPtrList& selection = container->GetSelection();
  for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
    selected.push_back(static_cast<CVwParts*>(selection.GetNext(pos)));
  }
  for (CVwParts* part : selected) {
    container->Deselect(part);
    part->Invalidate(m_pSink, 1);
  }
  CVwParts* created = m_pPart->Clone(0);
  if (created != nullptr) {
    container->AddPart(created);
    container->Select(created, 0);
  }
  m_pPart->RemoveLastPoint(1);
  if (created != nullptr) created->Invalidate(m_pSink, 1);
  NotifySelectionChanged(container);
  MarkModified(container);
  RequestTool(m_pSink->GetToolAfterCreate(m_pManager, container, created));
  m_nState = kIdle;
}

int CVwPointTool::End(int discard, CVwPartsContainer*, int request) {
  // Both are read before the steps are reset and the part is deleted, since they depend on the
  // part's points.
  const bool hadPoints = HasPoints();
  const bool placing = Placing();
  if (m_pSink != nullptr && m_nState == kIdle && hadPoints && !discard) EraseFeedback();
  if (m_pPart != nullptr) m_pPart->ResetCreateSteps();
  m_nState = kIdle;
  // Cancelling a part whose points are being collected keeps the tool. Another tool is requested
  // only if there were no points or a ready part was being placed.
  if (m_pSink != nullptr && request && (!hadPoints || placing)) RequestTool(ToolAfterCancel());
  if (discard) {
    delete m_pPart;
    m_pPart = nullptr;
  }
  return hadPoints ? 1 : 0;
}
