#pragma once
// CCmdUI: one user-interface item (a menu item or a control) asking its
// command target whether it is enabled, checked or has other text.

#include "platform/ui/window/WinUser.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
 public:
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;
  UINT m_nIndex = 0;  // the position of a menu item
  UINT m_nIndexMax = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CWnd* m_pOther = nullptr;  // the control, when the item is not a menu item
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE);
  virtual void SetText(LPCTSTR text);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks the target's update handler; without one (and when asked to) an
  // item whose command has no handler either is disabled.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};
