/*
 * Keeps one tool of each kind, forwards input to the current one and controls when another takes
 * its place. SetTool switches at once, while a tool that wants to be replaced calls RequestTool,
 * and the switch waits until its button handler has returned. Input is ignored until SetEventSink
 * has supplied a sink.
 */
#include "app/drawlib/tools/VwToolManager.h"

#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/view/VwView.h"

// The current tool always points to a member of this object, so it is never null and the handlers
// use it without a test.
CVwToolManager::CVwToolManager() : m_pCurrent(&m_selectTool) {}

void CVwToolManager::SetEventSink(CVwView* view, CVwEventDefine* sink) {
  sink->SetView(view);
  m_pSink = sink;
  for (CVwTool* tool : {static_cast<CVwTool*>(&m_selectTool), static_cast<CVwTool*>(&m_rectTool),
                        static_cast<CVwTool*>(&m_pointTool), static_cast<CVwTool*>(&m_rotateTool)}) {
    tool->Bind(sink, this);
  }
}

CVwTool* CVwToolManager::ToolOfKind(int kind) {
  switch (kind) {
    case CVwTool::kRectangle:
      return &m_rectTool;
    case CVwTool::kPoint:
      return &m_pointTool;
    case CVwTool::kRotate:
      return &m_rotateTool;
    default:
      return &m_selectTool;
  }
}

// Takes over the part: the rectangle or point tool receives it as its template, and otherwise it
// is deleted. An unknown kind selects the select tool, so 7 ends up as kSelect.
void CVwToolManager::SetTool(CVwPartsContainer* container, int kind, CVwParts* part, const DPOINT* point,
                             const DPOINT* fit) {
  if (container != nullptr && container->GetInPlacePart() != nullptr) {
    CVwParts* edited = container->GetInPlacePart();
    edited->EndInPlaceEdit(container);
    if (container->GetInPlacePart() == edited) container->SetInPlacePart(nullptr);
    if (edited->ShouldDiscard()) {
      container->RemovePart(edited, 1);
    } else {
      container->Select(edited, 0);
    }
  }
  if (m_pSink != nullptr && m_pSink->GetView() != nullptr) m_pSink->GetView()->ActivateView();
  // The old tool ends before the new template is set. With discard it drops its template, so in
  // the opposite order choosing the same tool again would lose the part just handed in. The last
  // argument is 0, so this cancel requests no other tool.
  m_pCurrent->End(1, nullptr, 0);
  m_bPlacing = 0;
  switch (kind) {
    case CVwTool::kRectangle:
      m_rectTool.SetTemplate(part);
      break;
    case CVwTool::kPoint:
      m_pointTool.SetTemplate(part);
      break;
    default:
      kind = kind == CVwTool::kRotate ? CVwTool::kRotate : CVwTool::kSelect;
      // A part handed to a tool that takes none is not kept.
      delete part;
      break;
  }
  m_nCurrentKind = kind;
  m_pCurrent = ToolOfKind(kind);
  // Placing starts at once only for the point tool, and only with a start point, a part and a
  // sink. Otherwise the tool waits for a press.
  if (kind != CVwTool::kPoint || point == nullptr || part == nullptr || m_pSink == nullptr) return;
  DPOINT at = *point;
  m_pSink->ClampPointToPage(&at);
  m_bPlacing = 1;
  m_pointTool.BeginPlacing(at, fit);
}

void CVwToolManager::OnLButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) {
  if (m_pSink == nullptr) return;
  m_pCurrent->OnLButtonDown(container, flags, x, y);
  AfterButton();
}

void CVwToolManager::OnMouseMove(CVwPartsContainer* container, UINT flags, double x, double y) {
  if (m_pSink == nullptr) return;
  m_pCurrent->OnMouseMove(container, flags, x, y);
}

void CVwToolManager::OnLButtonUp(CVwPartsContainer* container, UINT flags, double x, double y) {
  if (m_pSink == nullptr) return;
  m_pCurrent->OnLButtonUp(container, flags, x, y);
  AfterButton();
}

void CVwToolManager::OnLButtonDblClk(CVwPartsContainer* container, UINT flags, double x, double y) {
  if (m_pSink == nullptr) return;
  m_pCurrent->OnLButtonDblClk(container, flags, x, y);
  AfterButton();
}

void CVwToolManager::OnRButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) {
  if (m_pSink == nullptr) return;
  m_pCurrent->OnRButtonDown(container, flags, x, y);
  AfterButton();
}

void CVwToolManager::OnKeyDown(CVwPartsContainer* container, UINT key, UINT repeat, UINT keyFlags) {
  if (m_pSink == nullptr) return;
  // A key can make the tool request another one, but AfterButton is not called here, so the
  // request stays pending.
  m_pCurrent->OnKeyDown(container, key, repeat, keyFlags);
}

void CVwToolManager::OnCaptureLost(CVwPartsContainer* container) {
  // An idle tool has no drag to cancel, so losing the capture then must not request another tool.
  if (m_pSink == nullptr || m_pCurrent->GetState() == CVwTool::kIdle) return;
  m_pCurrent->End(m_bChangePending, container, 1);
}

// Only records the wish, because the caller is usually the current tool in the middle of its own
// handler. A later request replaces an earlier one.
void CVwToolManager::RequestTool(int kind) {
  m_nPendingKind = kind;
  m_bChangePending = 1;
}

void CVwToolManager::AfterButton() {
  if (!m_bChangePending) return;
  ApplyPendingTool();
  m_bChangePending = 0;
}

void CVwToolManager::ApplyPendingTool() {
  // Asking for the kind already in use leaves that tool running without End, so its state and
  // template survive.
  if (m_nPendingKind != m_nCurrentKind) {
    m_pCurrent->End(1, nullptr, 0);
    m_pCurrent = ToolOfKind(m_nPendingKind);
    m_nCurrentKind = m_nPendingKind;
  }
  // A placement ends with the message that asked for the next tool, even
  // when the point tool stays current.
  m_bPlacing = 0;
}
