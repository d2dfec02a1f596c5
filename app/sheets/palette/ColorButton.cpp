/*
 * Draws a push button with a colour swatch and tracks whether the pointer is over it. The mouse
 * handlers keep m_bHot and invalidate the button; DrawItem reads that flag with the item state and
 * m_color.
 */
#include "app/sheets/palette/ColorButton.h"

#include "platform/gdi/api/Gdi.h"

IMPLEMENT_DYNCREATE(CColorButton, CButton)

BEGIN_MESSAGE_MAP(CColorButton, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

void CColorButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  RECT r = dis->rcItem;
  const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  UINT state = DFCS_BUTTONPUSH;
  if (disabled) {
    state |= DFCS_INACTIVE;
  } else if (m_bHot && ::GetCapture() == m_hWnd && selected) {
    state |= DFCS_PUSHED;
  }
  if (dis->itemState & ODS_FOCUS) {
    // With an item of 0,0 to 40,20 the focus edge starts at -1,-1, and the button is then drawn
    // inside it from 1,1 to 39,19.
    r.left -= 1;
    r.top -= 1;
    DrawEdge(dis->hDC, &r, EDGE_BUMP, BF_RECT);
    r.left += 2;
    r.top += 2;
    r.right -= 1;
    r.bottom -= 1;
  }
  DrawFrameControl(dis->hDC, &r, DFC_BUTTON, state);
  // The uneven insets move the swatch's top left corner by one pixel when the button is pressed.
  if (selected) {
    InflateRect(&r, -2, -2);
  } else {
    r.left += 1;
    r.top += 1;
    r.right -= 2;
    r.bottom -= 2;
  }
  if (disabled || m_color == 0xFFFFFFFF) return;
  InflateRect(&r, -2, -2);
  HBRUSH brush = CreateSolidBrush(m_color);
  FillRect(dis->hDC, &r, brush);
  DeleteObject(brush);
}

void CColorButton::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bHot) {
    // Windows drops a leave request once it has reported the leave, so each new entry asks again;
    // m_bHot keeps further moves from repeating it.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    m_bHot = TRUE;
    Invalidate(TRUE);
  }
  CButton::OnMouseMove(flags, point);
}

void CColorButton::OnMouseLeave() {
  m_bHot = FALSE;
  Invalidate(TRUE);
}
