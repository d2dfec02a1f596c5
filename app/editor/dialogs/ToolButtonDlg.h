#pragma once
// CToolButtonDlg: a dialog with tool buttons it owns (the graphics palette,
// the new-label kind dialog). The derived dialog builds them when it is
// initialised.

#include <memory>
#include <vector>

#include "app/editor/frame/ToolButton.h"
#include "platform/ui/dialogs/Dialog.h"

class CToolButtonDlg : public CDialog {
 public:
  CToolButtonDlg(UINT templateId, CWnd* parent);
  ~CToolButtonDlg() override;

  const std::vector<std::unique_ptr<CToolButton>>& Buttons() const { return m_buttons; }
  CToolButton* FindButton(UINT id) const;

 protected:
  std::vector<std::unique_ptr<CToolButton>> m_buttons;
};
