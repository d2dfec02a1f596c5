#pragma once
// CWaitDlg: the modeless "Please wait a while." box (dialog 651) shown while
// a document is read; made and shown at once, closed by deleting it.

#include "platform/ui/dialogs/Dialog.h"

class CWaitDlg : public CDialog {
 public:
  explicit CWaitDlg(CWnd* parent = nullptr);
  ~CWaitDlg() override;

  CString m_strText;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
};
