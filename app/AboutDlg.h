#pragma once
// CAboutDlg: "About Ondix Kavelo..." (dialog 650): the program's icon, name
// and version.

#include "platform/ui/dialogs/Dialog.h"

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent = nullptr);
};
