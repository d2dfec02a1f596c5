#include "platform/ui/frames/ToolTipRelay.h"

void CToolTipRelay::Relay(CWnd* window, MSG* msg) {
  const bool mouse = msg->message == WM_MOUSEMOVE || msg->message == WM_MOUSELEAVE ||
                     (msg->message >= WM_LBUTTONDOWN && msg->message <= WM_MBUTTONDBLCLK);
  if (!mouse || (msg->hwnd != window->m_hWnd && !::IsChild(window->m_hWnd, msg->hwnd))) return;
  if (m_tip.m_hWnd == nullptr && !m_tip.Create(window, TTS_ALWAYSTIP)) return;
  // A control becomes a tool the first time the pointer comes to it (adding
  // it again only renews it); the tip then sees every mouse message over
  // the window, and hides away from its tools.
  if (msg->message == WM_MOUSEMOVE) {
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    CPoint point(msg->pt);
    window->ScreenToClient(&point);
    if (window->OnToolHitTest(point, &info) >= 0) {
      ::SendMessageW(m_tip.m_hWnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
  }
  m_tip.RelayEvent(msg);
}

void CToolTipRelay::Destroy() {
  if (m_tip.m_hWnd != nullptr) m_tip.DestroyWindow();
}
