/*
 * Turns a selected part by dragging one of its handles around the centre of its bounds. The press
 * finds the part and handle, each move shows the part at the new angle, and only the release
 * changes it. AngleOf measures from the unchanged part, so each angle is the whole turn since the
 * press and not a step. The part belongs to the container: the tool borrows it for one drag and
 * lets go of it without deleting it.
 */
#include "app/drawlib/tools/VwRotateTool.h"

#include <cmath>

#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/tools/VwToolManager.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "platform/ui/window/Messages.h"

// Subtracts the direction from centre to handle from the direction from centre to point: 75
// degrees less 30 gives a turn of 45. Needs a part and a valid handle, and has to be called before
// the part is rotated, as it reads the current frame.
double CVwRotateTool::AngleOf(DPOINT point) {
  DPOINT frame[4];
  m_pPart->GetFrame(frame, 0);
  DRECT bounds{};
  BoundingDRect(&bounds, frame, 4);
  const DPOINT centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  DRECT square{};
  m_pSink->GetHandleRect(&square, m_pPart, m_nHandle);
  const DPOINT handle{(square.left + square.right) / 2, (square.top + square.bottom) / 2};
  const double radians =
      LineAngle(centre.x, centre.y, point.x, point.y) - LineAngle(centre.x, centre.y, handle.x, handle.y);
  return radians * 180.0 / kPi;
}

void CVwRotateTool::OnLButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) {
  FinishInPlaceEdit(container, false);
  m_nState = kIdle;
  m_nHandle = 0;
  m_ptPress = m_ptLast = {x, y};
  int handle = 0;
  if (m_pSink->OnPreButtonDown(m_pManager, container, flags, x, y)) {
    // If neither the sink nor a handle takes the press, the state stays idle and the mouse is not
    // captured.
    m_nState = kClaimed;
  } else if (CVwParts* part = container->HitTestSelectedHandles(x, y, &handle, m_pSink); part != nullptr) {
    m_pPart = part;
    m_nHandle = handle;
    m_nState = kDragging;
    m_pSink->SetToolCursor(m_pManager, container, flags, x, y);
  }
  m_bUnmoved = 1;
  if (m_nState != kIdle) m_pSink->CaptureMouse();
}

void CVwRotateTool::OnMouseMove(CVwPartsContainer* container, UINT flags, double x, double y) {
  DPOINT point{x, y};
  if (m_nState == kIdle) {
    m_pSink->SetHoverCursor(m_pManager, container, flags, x, y);
  } else if (m_nState == kClaimed) {
    m_pSink->OnClaimedMouseMove(m_pManager, container, flags, x, y);
  } else if (m_nState == kDragging && m_pPart != nullptr) {
    m_pSink->SetToolCursor(m_pManager, container, flags, x, y);
    // Drawing again at the last angle removes the old feedback, before AutoScroll can shift the
    // view and before m_ptLast is replaced.
    if (!m_bUnmoved) m_pPart->DrawRotateFeedback(m_pSink, AngleOf(m_ptLast));
    m_pSink->AutoScroll(m_pManager, flags, x, y);
    m_pSink->ClampPointToPage(&point);
    // Shift limits the pointer's path, not the angle: from a press at (100, 100), the point (140,
    // 110) becomes (140, 100).
    if (flags & MK_SHIFT) {
      DPOINT offset = SubDPoint(point, m_ptPress);
      if (std::fabs(offset.x) >= std::fabs(offset.y)) {
        offset.y = 0;
      } else {
        offset.x = 0;
      }
      point = AddDPoint(m_ptPress, offset);
    }
    m_pPart->DrawRotateFeedback(m_pSink, AngleOf(point));
  }
  m_ptLast = point;
  m_bUnmoved = 0;
}

void CVwRotateTool::OnLButtonUp(CVwPartsContainer* container, UINT flags, double x, double y) {
  DPOINT point{x, y};
  m_pSink->ClampPointToPage(&point);
  if (m_nState == kDragging && m_pPart != nullptr && !m_bUnmoved) {
    m_pSink->SaveUndoState();
    // Uses the last point drawn, not the release point, so the part lands where the feedback
    // showed it and the Shift limit still holds.
    const double degrees = AngleOf(m_ptLast);
    m_pPart->DrawRotateFeedback(m_pSink, degrees);
    // Invalidated on both sides of the turn, because the part covers a different area before and
    // after it.
    m_pPart->Invalidate(m_pSink, 1);
    m_pPart->Rotate(degrees, nullptr);
    m_pPart->Invalidate(m_pSink, 1);
    // A rotation is a change of the document like any other.
    MarkModified(container);
    RequestTool(m_pSink->GetToolAfterCreate(m_pManager, container, m_pPart));
  } else if (m_nState == kClaimed) {
    m_pSink->OnClaimedButtonUp(m_pManager, container, flags, point.x, point.y);
  }
  m_pPart = nullptr;
  m_nHandle = 0;
  if (m_nState != kIdle) m_pSink->ReleaseMouse();
  m_nState = kIdle;
  m_pSink->SetToolCursor(m_pManager, container, flags, x, y);
  m_pSink->SetAutoScrollTimer(0);
}

void CVwRotateTool::OnRButtonDown(CVwPartsContainer*, UINT, double, double) {
  // The context menu flag is cleared only if a visible drag was cancelled.
  if (End(ChangePending(), nullptr, 1) != 0) m_pSink->m_bContextMenu = 0;
}

// Ignores the discard argument, since the tool does not own the part. Returns 1 if it removed
// feedback.
int CVwRotateTool::End(int, CVwPartsContainer*, int request) {
  int erased = 0;
  if (m_nState == kDragging && m_pPart != nullptr && !m_bUnmoved) {
    m_pPart->DrawRotateFeedback(m_pSink, AngleOf(m_ptLast));
    erased = 1;
  } else if (request && m_pSink != nullptr) {
    RequestTool(ToolAfterCancel());
  }
  if (m_nState != kIdle && m_pSink != nullptr) m_pSink->ReleaseMouse();
  m_pPart = nullptr;
  m_nHandle = 0;
  m_nState = kIdle;
  if (m_pSink != nullptr) m_pSink->SetAutoScrollTimer(0);
  return erased;
}
