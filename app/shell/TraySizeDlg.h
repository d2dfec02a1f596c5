#pragma once
// CTraySizeDlg: "Tray" (dialog 696), the disc tray to print with. Without a
// tray given (-1) the user chooses, starting from the last choice; with one
// given the buttons only show it. OK stores the tray in the application.

#include "platform/ui/dialogs/Dialog.h"

class CTraySizeDlg : public CDialog {
 public:
  explicit CTraySizeDlg(CWnd* parent = nullptr);

  // 0 "Tray 1", 1 "Tray 2"; -1: the user chooses.
  int m_nTray = -1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  BOOL m_bUserChooses = FALSE;
};
