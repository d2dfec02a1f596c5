/*
 * Keeps the drawn state of a dialog bar's tool buttons in step with the enabled state of their
 * windows. InitButtons runs once the base class has initialised the dialog; after that
 * OnUpdateCmdUI lets the base class update the controls first and then reads the result from the
 * windows.
 */
#include "app/editor/ToolButtonBar.h"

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
  const int wanted = on ? CToolButton::kLatched : CToolButton::kNormal;
  // An unchanged state returns here, which spares a repaint.
  if (button->m_nState == wanted) return;
  button->m_nState = wanted;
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
    // A button that is enabled again comes back as normal, not latched; a latched one that stays
    // enabled keeps its state.
    if (enabled && state == CToolButton::kDisabled) state = CToolButton::kNormal;
    if (!enabled && state != CToolButton::kDisabled) state = CToolButton::kDisabled;
    if (state != button->m_nState) {
      button->m_nState = state;
      button->Invalidate(TRUE);
    }
  }
}
