#pragma once
// CToolButtonBar: the base of the main, sub and edit bars. A dialog bar
// whose template buttons are tool buttons it owns; inactive until the
// document template activates it after the frame's first update, and only
// then following the enabled state of its commands while idle. Each bar
// decides which of its buttons can be latched.

#include <memory>
#include <vector>

#include "app/editor/frame/ToolButton.h"
#include "platform/ui/frames/DialogBar.h"

class CToolButtonBar : public CDialogBar {
  DECLARE_DYNCREATE(CToolButtonBar)

 public:
  CToolButtonBar();
  ~CToolButtonBar() override;

  virtual void Activate() { m_bActive = TRUE; }
  virtual BOOL IsButtonLatched(UINT id) const;
  virtual void SetButtonLatched(UINT id, BOOL on);
  // Lays out the template and builds the buttons; called while the bar's
  // dialog is initialised.
  virtual void InitButtons() {}

  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

  BOOL IsActive() const { return m_bActive; }
  // The tool button of a command, or null.
  CToolButton* FindButton(UINT id) const;
  const std::vector<std::unique_ptr<CToolButton>>& Buttons() const { return m_buttons; }

 protected:
  BOOL HandleInitDialog(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Latches (state 3) an enabled button or releases (state 0) a latched one.
  static void Latch(CToolButton* button, BOOL on);

  BOOL m_bActive = FALSE;
  std::vector<std::unique_ptr<CToolButton>> m_buttons;
};
