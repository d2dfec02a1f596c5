#include "app/editor/frame/ToolButtonBar.h"

IMPLEMENT_DYNCREATE(CToolButtonBar, CDialogBar)

CToolButtonBar::CToolButtonBar() = default;

CToolButtonBar::~CToolButtonBar() = default;

BOOL CToolButtonBar::HandleInitDialog(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  CDialogBar::HandleInitDialog(wParam, lParam, result);
  InitButtons();
  return TRUE;
}

BOOL CToolButtonBar::IsButtonLatched(UINT) const { return FALSE; }

void CToolButtonBar::SetButtonLatched(UINT, BOOL) {}

void CToolButtonBar::Latch(CToolButton* button, BOOL on) {
  if (!button) return;
  // Only the latch itself is set or taken away. A hot, pressed or disabled
  // button keeps the state its drawing gave it: put back to normal, it
  // would be drawn again, take that state again and be reset at the next
  // idle pass, for ever. A disabled button is never latched.
  const bool latched = button->m_nState == CToolButton::kLatched;
  if (on ? (latched || !button->IsWindowEnabled()) : !latched) return;
  button->m_nState = on ? CToolButton::kLatched : CToolButton::kNormal;
  button->Invalidate(TRUE);
}

CToolButton* CToolButtonBar::FindButton(UINT id) const {
  for (const auto& button : m_buttons) {
    if (button && button->m_hWnd && static_cast<UINT>(button->GetDlgCtrlID()) == id) return button.get();
  }
  return nullptr;
}

void CToolButtonBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  if (!m_bActive) return;
  CDialogBar::OnUpdateCmdUI(target, disableIfNoHandler);
  for (const auto& button : m_buttons) {
    if (!button || !button->m_hWnd) continue;
    const BOOL enabled = button->IsWindowEnabled();
    int state = button->m_nState;
    if (enabled && state == CToolButton::kDisabled) state = CToolButton::kNormal;
    if (!enabled && state != CToolButton::kDisabled) state = CToolButton::kDisabled;
    if (state != button->m_nState) {
      button->m_nState = state;
      button->Invalidate(TRUE);
    }
  }
}
