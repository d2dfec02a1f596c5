#pragma once
// CProgressDlg: the modeless progress window (dialog 701) of a long loop on
// the user-interface thread: a bar between two bounds, a caption and a
// text, and Cancel. Each step pumps the waiting messages of the thread, so
// the program's windows stay live and Cancel can be pressed; the owner
// reads the cancel flag and destroys the dialog when its loop ends.

#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

class CProgressDlg : public CDialog {
 public:
  // Null or empty caption and text keep the template's.
  CProgressDlg(LPCSTR caption, LPCSTR text, int lower, int upper, CWnd* parent);
  ~CProgressDlg() override;

  // Moves the bar by delta (back when negative) and pumps the messages.
  void StepBy(int delta);
  // Dispatches every message waiting in the thread's queue; a quit message
  // stops it and is left for the program's own loop.
  void PumpMessages();

  CProgressCtrl m_progress;
  CString m_strCaption;
  CString m_strText;
  int m_nLower;
  int m_nUpper;
  BOOL m_bCancel = FALSE;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
};
