/*
 * Tracks the mouse over an owner-drawn button and turns hover, capture and the item state into the
 * one state that selects its picture. The mouse handlers only set the hover flag and invalidate;
 * UpdateState works out the state at the next drawing and must run before DrawImage.
 */
#include "app/editor/frame/ToolButton.h"

#include "platform/gdi/api/Gdi.h"

IMPLEMENT_DYNCREATE(CToolButton, CButton)

BEGIN_MESSAGE_MAP(CToolButton, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

void CToolButton::UpdateState(const DRAWITEMSTRUCT* dis) {
  // Latched outranks the rest, even disabled, and stays until other code changes the state.
  if (m_nState == kLatched) return;
  m_nState = kNormal;
  if (dis->itemState & ODS_DISABLED) {
    m_nState = kDisabled;
  } else if (m_bHover) {
    const bool captured = ::GetCapture() == m_hWnd;
    if (!captured) {
      m_nState = kHot;
    } else if (dis->itemState & ODS_SELECTED) {
      m_nState = kPressed;
    }
    // Pressed, then dragged off: normal until the mouse comes back.
  }
}

void CToolButton::DrawImage(HDC hdc, const RECT& item) {
  if (!m_images.m_hImageList) return;
  m_images.SetBkColor(GetSysColor(COLOR_BTNFACE));
  ImageList_Draw(m_images, m_nState, hdc, item.left, item.top, ILD_NORMAL);
}

void CToolButton::DrawFocusMark(const DRAWITEMSTRUCT* dis) {
  if (!(dis->itemState & ODS_FOCUS)) return;
  const HWND parent = ::GetParent(dis->hwndItem);
  // The mark appears only when the parent is not itself a child window, so buttons in a child bar
  // get none.
  if (parent == nullptr || (::GetWindowLongPtrW(parent, GWL_STYLE) & WS_CHILD)) return;
  RECT mark = dis->rcItem;
  ::InflateRect(&mark, -4, -4);
  ::DrawFocusRect(dis->hDC, &mark);
}

void CToolButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  UpdateState(dis);
  DrawImage(dis->hDC, dis->rcItem);
  DrawFocusMark(dis);
}

void CToolButton::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bHover) {
    // Windows reports leaving once per request, so tracking is requested anew on each entry.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    m_bHover = TRUE;
    Invalidate(TRUE);
  }
  CButton::OnMouseMove(flags, point);
}

void CToolButton::OnMouseLeave() {
  m_bHover = FALSE;
  Invalidate(TRUE);
}
