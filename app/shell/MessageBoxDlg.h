#pragma once
// CMessageBoxDlg: the notice about richer colour on better discs (template
// 688) with "Do not show this message in the future.", which the caller
// reads after the dialog ends.

#include "platform/ui/dialogs/Dialog.h"

class CMessageBoxDlg : public CDialog {
 public:
  explicit CMessageBoxDlg(CWnd* parent = nullptr);

  BOOL m_bDoNotShowAgain = FALSE;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
