/*
 * Carries the state of one command's menu item or control between the user interface and the
 * command handlers. DoUpdate sends the object itself to a target, whose update handler calls
 * Enable, SetCheck, SetRadio or SetText on it; each of these acts on m_pMenu if set, else on
 * m_pOther. An item that opens a submenu is left unchanged by them.
 */
#include "platform/ui/frames/CmdUI.h"

#include "platform/framework/core/CmdTarget.h"
#include "platform/ui/frames/Menu.h"
#include "platform/ui/frames/Wnd.h"

void CCmdUI::Enable(BOOL on) {
  if (m_pMenu) {
    if (!m_pSubMenu) m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther) {
    // A control losing the enabled state hands the focus on first.
    if (!on && ::GetFocus() == m_pOther->m_hWnd) {
      if (HWND parent = ::GetParent(m_pOther->m_hWnd)) ::SendMessageW(parent, WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(on);
  }
  // Set even if nothing was changed on screen: it tells DoUpdate that a handler has decided, so
  // the automatic disabling stays out of the way.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
  if (m_pMenu) {
    if (!m_pSubMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther && (::SendMessageW(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) {
    ::SendMessageW(m_pOther->m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0);
  }
}

void CCmdUI::SetRadio(BOOL on) {
  if (m_pMenu && !m_pSubMenu) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    // The current type is read first so that adding MFT_RADIOCHECK, which turns the check mark
    // into a bullet, keeps the item's other type bits.
    GetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
    info.fType |= MFT_RADIOCHECK;
    SetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
  }
  SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR text) {
  if (m_pMenu) {
    if (m_pSubMenu) return;
    // ModifyMenu replaces the item's state along with its text, so the grayed, disabled and
    // checked bits are read first and passed back in.
    const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), m_nID, text);
  } else if (m_pOther) {
    m_pOther->SetWindowText(text);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  // Id 0, as separators have, names no command and counts as handled.
  if (m_nID == 0 || !target) return TRUE;
  m_bEnableChanged = FALSE;
  m_bContinueRouting = FALSE;
  const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (!handled && disableIfNoHandler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info;
    // With an info structure the target is asked only whether it has a handler, and the command
    // doesn't run. A command with a handler but no update handler is thus enabled, and one with
    // neither is grayed.
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}
