/*
 * Forwards the drawing library's requests to the editing view's window through m_pView. A context
 * from GetClientDC is allocated on the heap and has to come back through ReleaseClientDC, which
 * deletes it; OnPrepareDC gives it the view's mapping in between. Taking the capture,
 * invalidating, activating, focusing and scrolling first test m_hWnd, and do nothing or return
 * null or a zero point while there is no window.
 */
#include "app/editor/view/LbxViewSurface.h"

#include "app/editor/view/LbxView.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/frames/PaintDC.h"

CDC* CLbxViewSurface::GetClientDC() { return new CClientDC(m_pView); }

void CLbxViewSurface::ReleaseClientDC(CDC* dc) { delete dc; }

void CLbxViewSurface::OnPrepareDC(CDC* dc) { m_pView->OnPrepareDC(dc, nullptr); }

HWND CLbxViewSurface::SetCapture() {
  if (m_pView->m_hWnd == nullptr) return nullptr;
  CWnd* before = m_pView->CWnd::SetCapture();
  return before != nullptr ? before->m_hWnd : nullptr;
}

BOOL CLbxViewSurface::ReleaseCapture() { return ::ReleaseCapture(); }

void CLbxViewSurface::InvalidateRect(const RECT* rect, BOOL erase) {
  if (m_pView->m_hWnd != nullptr) m_pView->CWnd::InvalidateRect(rect, erase);
}

void CLbxViewSurface::InvalidateRgn(const CRgn* rgn, BOOL erase) {
  // Unlike a null rectangle, which means the whole client area, a null region is not allowed here,
  // since it is dereferenced for its handle.
  if (m_pView->m_hWnd != nullptr) m_pView->CWnd::InvalidateRgn(static_cast<HRGN>(*rgn), erase);
}

void CLbxViewSurface::ActivateView() {
  if (m_pView->m_hWnd == nullptr) return;
  if (CFrameWnd* frame = m_pView->GetParentFrame(); frame != nullptr) frame->SetActiveView(m_pView, TRUE);
}

void CLbxViewSurface::SetFocus() {
  if (m_pView->m_hWnd != nullptr) m_pView->CWnd::SetFocus();
}

POINT CLbxViewSurface::GetDeviceScrollPosition() {
  if (m_pView->m_hWnd == nullptr) return POINT{0, 0};
  return m_pView->GetDeviceScrollPosition();
}

void CLbxViewSurface::SendScroll(BOOL vertical, UINT code) {
  if (m_pView->m_hWnd != nullptr) m_pView->SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0), 0);
}
