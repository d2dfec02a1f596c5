/*
 * Turns a mouse drag into a new part by applying it to a template and adding a clone to the
 * container. A press gives the template its start point, moves show feedback, and the release
 * applies the drag by scaling the template or moving a handle. If the template then reports a
 * further creation step, the tool stays in the dragging state with handle -1, and m_ptLast is an
 * absolute point instead of the end of an offset. Feedback is removed by drawing it again with the
 * same values, so m_nHandle, m_ptLast and the pending step must not change before the erase.
 */
#include "app/drawlib/tools/VwRectTool.h"

#include <cmath>
#include <vector>

#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/tools/VwToolManager.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "platform/ui/window/Messages.h"

namespace {

// Asks a part whether a further creation step is pending, without
// advancing it (a null argument advances).
bool StepPending(CVwParts* part) {
  int query = 0;
  return part->NextCreateStep(&query) != 0;
}

}  // namespace

// Deletes a template that is still held, so an owner that takes its template back has to call
// DropTemplate first.
CVwRectTool::~CVwRectTool() { End(1, nullptr, 0); }

int CVwRectTool::HandleForDirection(int handleCount, DPOINT d) {
  int quadrant = 0;
  if (d.x < 0 && d.y >= 0) {
    quadrant = 0;
  } else if (d.x >= 0 && d.y >= 0) {
    quadrant = 1;
  } else if (d.x >= 0) {
    quadrant = 2;
  } else {
    quadrant = 3;
  }
  switch (handleCount) {
    case 2:
      return 1;
    case 4:
      return quadrant;
    case 8:
      return quadrant * 2;
    default:
      return 0;
  }
}

// Scaling is for parts that show a reduced set of handles. Parts that take exact points and
// further creation steps go through the handle instead.
bool CVwRectTool::ScalesTemplate(bool stepPending) {
  return !m_pPart->ShowsAllHandles(m_pSink) && !m_pPart->DragsHandleExactly() && !stepPending;
}

void CVwRectTool::DrawFeedback(bool stepPending, DPOINT offset) {
  if (ScalesTemplate(stepPending)) {
    double sx = 1;
    double sy = 1;
    DPOINT anchor{};
    ScaleFactors(m_pPart, m_nHandle, offset, &sx, &sy, &anchor);
    m_pPart->DrawScaleFeedback(m_pSink, sx, sy, anchor.x, anchor.y);
  } else {
    m_pPart->DrawHandleFeedback(m_pSink, m_nHandle, offset.x, offset.y);
  }
}

// The feedback on the screen is the one drawn for the last point: the
// absolute last point in a further step, no offset for freehand parts,
// the drag from the press otherwise.
void CVwRectTool::EraseStepFeedback() {
  const bool pending = StepPending(m_pPart);
  if (m_nHandle == -1) {
    DrawFeedback(pending, m_ptLast);
  } else if (m_pPart->DragsHandleExactly()) {
    DrawFeedback(pending, DPOINT{0, 0});
  } else {
    DrawFeedback(pending, SubDPoint(m_ptLast, m_ptPress));
  }
}

void CVwRectTool::OnLButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) {
  FinishInPlaceEdit(container, false);
  m_nHandle = 0;
  m_nState = kIdle;
  DPOINT point{x, y};
  m_pSink->ClampPointToPage(&point);
  m_ptPress = point;
  // Set while no feedback of this drag is on the screen, so the first move draws without erasing
  // and a click without a move creates nothing.
  m_bUnmoved = 1;
  if (m_pSink->OnPreButtonDown(m_pManager, container, flags, point.x, point.y)) {
    m_nState = kClaimed;
  } else if (m_pPart != nullptr) {
    if (StepPending(m_pPart)) {
      m_bUnmoved = 0;
      m_nHandle = -1;
      // Removes the feedback of the waiting step. It needs the old m_ptLast and has to come before
      // AddPoint changes the template.
      m_pPart->DrawHandleFeedback(m_pSink, -1, m_ptLast.x, m_ptLast.y);
    }
    m_pPart->AddPoint(point);
    if (StepPending(m_pPart)) m_pPart->DrawHandleFeedback(m_pSink, m_nHandle, point.x, point.y);
    m_nState = kDragging;
    m_pSink->SetToolCursor(m_pManager, container, flags, point.x, point.y);
  }
  m_ptLast = point;
  if (m_nState != kIdle) m_pSink->CaptureMouse();
}

void CVwRectTool::OnMouseMove(CVwPartsContainer* container, UINT flags, double x, double y) {
  DPOINT point{x, y};
  if (m_nState == kIdle) {
    m_pSink->SetHoverCursor(m_pManager, container, flags, x, y);
  } else if (m_nState == kClaimed) {
    m_pSink->ClampPointToPage(&point);
    m_pSink->OnClaimedMouseMove(m_pManager, container, flags, point.x, point.y);
  } else if (m_nState == kDragging && m_pPart != nullptr) {
    m_pSink->SetToolCursor(m_pManager, container, flags, x, y);
    const bool pending = StepPending(m_pPart);
    // The old feedback goes first: AutoScroll may shift the view under it, and the code below
    // replaces the handle and can add points.
    if (!m_bUnmoved) EraseStepFeedback();
    m_pSink->ClampPointToPage(&point);
    m_pSink->AutoScroll(m_pManager, flags, point.x, point.y);
    DPOINT d{0, 0};
    if (m_pPart->DragsHandleExactly()) {
      // Such parts grow by one point with each move, so the feedback needs no offset and the
      // handle is the newest point.
      m_pPart->AddPoint(point);
      m_nHandle = m_pPart->GetPointCount() - 1;
    } else if (!pending) {
      d = SubDPoint(point, m_ptPress);
      if (flags & MK_SHIFT) {
        if (m_pPart->IsLine()) {
          // Shift holds a line to the axis with the larger movement: (30, -20) becomes (30, 0).
          if (std::fabs(d.x) >= std::fabs(d.y)) {
            d.y = 0;
          } else {
            d.x = 0;
          }
        } else {
          // Shift makes the frame square with the shorter side and keeps the direction: (30, -20)
          // becomes (20, -20).
          const double side = std::min(std::fabs(d.x), std::fabs(d.y));
          d = {d.x < 0 ? -side : side, d.y < 0 ? -side : side};
        }
      }
      m_nHandle = HandleForDirection(m_pPart->GetHandleCount(m_pSink), d);
      // Stores the end of the constrained drag, so that the next erase and the release get the
      // same offset back from m_ptLast - m_ptPress.
      point = AddDPoint(m_ptPress, d);
    }
    // In a further step d stays (0, 0) and the handle is -1, so the feedback takes the point
    // itself.
    DrawFeedback(pending, m_nHandle == -1 ? point : d);
  }
  m_pSink->SetToolCursor(m_pManager, container, flags, point.x, point.y);
  m_ptLast = point;
  m_bUnmoved = 0;
}

void CVwRectTool::OnLButtonUp(CVwPartsContainer* container, UINT flags, double x, double y) {
  DPOINT point{x, y};
  if (m_nState == kClaimed) {
    m_pSink->ClampPointToPage(&point);
    m_pSink->OnClaimedButtonUp(m_pManager, container, flags, point.x, point.y);
  } else if (m_nState == kDragging && m_pPart != nullptr && !m_bUnmoved) {
    // Read before the step advances, because the drag just finished belongs to the old step. The
    // null argument below advances, and the second query tells whether another press is needed.
    const bool wasPending = StepPending(m_pPart);
    m_pPart->NextCreateStep(nullptr);
    const bool furtherStep = StepPending(m_pPart);
    const bool scales = ScalesTemplate(wasPending);
    DPOINT d = SubDPoint(m_ptLast, m_ptPress);
    if (!furtherStep) {
      // Saved before the container changes, and only when the part is complete, so all steps of
      // one creation are undone together.
      m_pSink->SaveUndoState();
      m_nHandle = HandleForDirection(m_pPart->GetHandleCount(m_pSink), d);
      // The last point of a further step is absolute, so it replaces the drag offset and goes to
      // handle -1.
      if (wasPending) {
        m_nHandle = -1;
        d = m_ptLast;
      }
      if (scales) {
        double sx = 1;
        double sy = 1;
        DPOINT anchor{};
        ScaleFactors(m_pPart, m_nHandle, d, &sx, &sy, &anchor);
        m_pPart->Scale(m_pSink, sx, sy, anchor.x, anchor.y);
      } else if (!m_pPart->DragsHandleExactly() && m_pPart->CanMovePoint()) {
        m_pPart->MovePoint(m_pSink, m_nHandle, d.x, d.y);
      }
      std::vector<CVwParts*> selected;
      // Deselect changes the selection list, so the loop below works on a copy.
      const CPtrList& selection = container->GetSelection();
      for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
        selected.push_back(static_cast<CVwParts*>(selection.GetNext(pos)));
      }
      for (CVwParts* part : selected) {
        container->Deselect(part);
        part->Invalidate(m_pSink, 1);
      }
      // The clone goes to the container and the template stays with the tool for the next drag. A
      // null clone adds nothing, but the steps are still reset and the next tool is still
      // requested.
      CVwParts* created = m_pPart->Clone(0);
      if (created != nullptr) {
        container->AddPart(created);
        if (created->SelectAfterCreate()) container->Select(created, 0);
      }
      m_pPart->ResetCreateSteps();
      if (created != nullptr) created->Invalidate(m_pSink, 1);
      NotifySelectionChanged(container);
      MarkModified(container);
      RequestTool(m_pSink->GetToolAfterCreate(m_pManager, container, created));
    } else {
      m_nHandle = HandleForDirection(m_pPart->GetHandleCount(m_pSink), d);
      if (scales) {
        double sx = 1;
        double sy = 1;
        DPOINT anchor{};
        ScaleFactors(m_pPart, m_nHandle, d, &sx, &sy, &anchor);
        m_pPart->Scale(m_pSink, sx, sy, anchor.x, anchor.y);
      } else {
        // The drag's feedback goes, the frame is set and the next step's
        // feedback follows the mouse.
        DrawFeedback(wasPending, d);
        m_pPart->MovePoint(m_pSink, m_nHandle, d.x, d.y);
        m_nHandle = -1;
        m_pSink->ClampPointToPage(&point);
        // The erase at the next move or press uses this point, so it must be the one the feedback
        // below is drawn with.
        m_ptLast = point;
        m_pPart->DrawHandleFeedback(m_pSink, -1, point.x, point.y);
      }
    }
  }
  if (m_nState != kIdle) {
    // State, handle and mouse capture are kept, so moves without a pressed button still reach the
    // dragging branch and update the feedback.
    if (m_pPart != nullptr && StepPending(m_pPart)) {
      // The next press continues the creation.
    } else {
      m_pSink->ReleaseMouse();
      m_nHandle = 0;
      m_nState = kIdle;
    }
  }
  m_pSink->SetToolCursor(m_pManager, container, flags, x, y);
  m_pSink->SetAutoScrollTimer(0);
}

void CVwRectTool::OnRButtonDown(CVwPartsContainer*, UINT, double, double) {
  End(ChangePending(), nullptr, 1);
  m_pSink->m_bContextMenu = 0;
}

void CVwRectTool::OnKeyDown(CVwPartsContainer* container, UINT key, UINT repeat, UINT keyFlags) {
  if (key == static_cast<UINT>(VK_ESCAPE)) {
    End(ChangePending(), nullptr, 1);
  } else if (key == static_cast<UINT>(VK_SPACE)) {
    if (m_pPart == nullptr) return;
    // Without feedback on the screen, the two drawings around the toggle would have nothing to
    // remove.
    const bool shown = m_nState == kDragging && !m_bUnmoved;
    if (shown) EraseStepFeedback();
    m_pPart->ToggleClosed();
    if (shown) EraseStepFeedback();
  } else {
    CVwTool::OnKeyDown(container, key, repeat, keyFlags);
  }
}

int CVwRectTool::End(int discard, CVwPartsContainer*, int request) {
  int erased = 0;
  // Runs before ResetCreateSteps, because the kind of feedback to remove depends on the pending
  // step.
  if (m_pSink != nullptr && m_nState == kDragging && m_pPart != nullptr && !m_bUnmoved) {
    EraseStepFeedback();
    erased = 1;
  }
  if (m_pPart != nullptr) m_pPart->ResetCreateSteps();
  if (m_pSink != nullptr && m_nState != kIdle) m_pSink->ReleaseMouse();
  // Tests the state before it is reset below: cancelling during a drag ends only the drag, while
  // cancelling an idle tool asks for another tool.
  if (m_pSink != nullptr && request && m_nState == kIdle) RequestTool(ToolAfterCancel());
  if (discard) {
    delete m_pPart;
    m_pPart = nullptr;
  }
  m_nHandle = 0;
  m_nState = kIdle;
  return erased;
}
