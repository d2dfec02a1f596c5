/*
 * Owns a dialog's tool buttons and finds one by control id, passing over empty entries and buttons
 * without a window.
 */
#include "app/editor/dialogs/ToolButtonDlg.h"

CToolButtonDlg::CToolButtonDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CToolButtonDlg::~CToolButtonDlg() { m_buttons.clear(); }

CToolButton* CToolButtonDlg::FindButton(UINT id) const {
  for (const auto& button : m_buttons) {
    if (button && button->m_hWnd && static_cast<UINT>(button->GetDlgCtrlID()) == id) return button.get();
  }
  return nullptr;
}
