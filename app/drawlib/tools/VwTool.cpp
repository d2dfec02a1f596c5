/*
 * Holds what the tools share: handlers that do nothing, the plain cancel, scrolling by key, ending
 * an in-place edit, handle scaling and messages to the document and the manager. A derived tool
 * overrides the handlers it needs and calls the helpers from them. Tool changes are only requested
 * here; the manager decides when they take effect. Bind has to run first, since some helpers use
 * the sink without testing it.
 */
#include "app/drawlib/tools/VwTool.h"

#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/tools/VwToolManager.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/view/VwView.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WinUser.h"

namespace {

// The selection changed: the views are told with this hint.
constexpr LPARAM kSelectionChangedHint = 3;

}  // namespace

void CVwTool::OnLButtonDown(CVwPartsContainer*, UINT, double, double) {}
void CVwTool::OnMouseMove(CVwPartsContainer*, UINT, double, double) {}
void CVwTool::OnLButtonUp(CVwPartsContainer*, UINT, double, double) {}
void CVwTool::OnLButtonDblClk(CVwPartsContainer*, UINT, double, double) {}
void CVwTool::OnRButtonDown(CVwPartsContainer*, UINT, double, double) {}
void CVwTool::OnReserved(CVwPartsContainer*, UINT, double, double) {}
void CVwTool::Commit(CVwPartsContainer*) {}

// Resets the fields only: nothing is erased, the mouse is not released and no tool is requested,
// so a tool that does such things needs its own End.
int CVwTool::End(int, CVwPartsContainer*, int) {
  m_pPart = nullptr;
  m_nHandle = 0;
  m_nState = kIdle;
  return 0;
}

void CVwTool::OnKeyDown(CVwPartsContainer*, UINT key, UINT, UINT) {
  if (key == static_cast<UINT>(VK_ESCAPE)) {
    End(ChangePending(), nullptr, 1);
    return;
  }
  if (key != static_cast<UINT>(VK_PRIOR) && key != static_cast<UINT>(VK_NEXT)) return;
  CVwView* view = m_pSink != nullptr ? m_pSink->GetView() : nullptr;
  if (view == nullptr) return;
  // GetKeyState sets the high bit of its signed result while the key is down, which makes the
  // value negative.
  const bool sideways = GetKeyState(VK_CONTROL) < 0;
  const bool back = key == static_cast<UINT>(VK_PRIOR);
  const POINT before = view->GetDeviceScrollPosition();
  if (sideways) {
    view->SendScroll(FALSE, back ? SB_LINELEFT : SB_LINERIGHT);
  } else {
    view->SendScroll(TRUE, back ? SB_LINEUP : SB_LINEDOWN);
  }
  const POINT after = view->GetDeviceScrollPosition();
  // At the end of the scroll range the position does not change, and the last point must then stay
  // too.
  if (before.x == after.x && before.y == after.y) return;
  // The content moved under the pointer by the scrolled distance: the last
  // point moves with it so that the next erase lands where the feedback is.
  DPOINT shift{static_cast<double>(after.x - before.x), static_cast<double>(after.y - before.y)};
  m_pSink->SizeDPtoLP(&shift);
  m_ptLast = AddDPoint(m_ptLast, shift);
}

bool CVwTool::FinishInPlaceEdit(CVwPartsContainer* container, bool selectKept) {
  if (container == nullptr) return false;
  CVwParts* part = container->GetInPlacePart();
  if (part == nullptr) return false;
  part->EndInPlaceEdit(container);
  // The part may already have cleared itself as the in-place part, so the pointer is reset only if
  // it still names this part.
  if (container->GetInPlacePart() == part) container->SetInPlacePart(nullptr);
  if (part->ShouldDiscard()) {
    // After this call the part must not be touched again; the lines below use only the sink.
    container->RemovePart(part, 1);
  } else if (selectKept) {
    container->Select(part, 0);
  }
  if (m_pSink != nullptr && m_pSink->GetView() != nullptr) m_pSink->GetView()->ActivateView();
  return true;
}

// With h = (100, 50), o = (20, 50) and offset (40, 10), sx is (100 + 40 - 20) / 80 = 1.5 and sy is
// 1, because both points share the same y. Dragging past the opposite handle gives a negative
// factor: an x offset of -120 yields -0.5.
void CVwTool::ScaleFactors(CVwParts* part, int handle, DPOINT offset, double* sx, double* sy, DPOINT* anchor) const {
  DPOINT h{};
  DPOINT o{};
  part->GetHandlePoint(&h, m_pSink, handle);
  part->GetOppositeHandlePoint(&o, m_pSink, handle);
  *sx = h.x - o.x != 0 ? (h.x + offset.x - o.x) / (h.x - o.x) : 1.0;
  *sy = h.y - o.y != 0 ? (h.y + offset.y - o.y) / (h.y - o.y) : 1.0;
  *anchor = o;
}

void CVwTool::MarkModified(CVwPartsContainer* container) {
  if (container != nullptr && container->GetOwner() != nullptr) container->GetOwner()->SetModifiedFlag(TRUE);
}

void CVwTool::NotifySelectionChanged(CVwPartsContainer* container) {
  if (container != nullptr && container->GetOwner() != nullptr) {
    container->GetOwner()->UpdateAllViews(nullptr, kSelectionChangedHint, nullptr);
  }
}

int CVwTool::ChangePending() const { return m_pManager != nullptr ? m_pManager->IsChangePending() : 0; }

void CVwTool::RequestTool(int kind) {
  if (m_pManager != nullptr) m_pManager->RequestTool(kind);
}

// Unlike RequestTool and ChangePending, this needs a bound sink.
int CVwTool::ToolAfterCancel() { return m_pSink->GetToolAfterCancel(m_pManager); }
