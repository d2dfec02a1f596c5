#pragma once
// CProgressDlg: a modeless progress bar with a Cancel button (dialog 701)
// shown while a long loop runs on the user-interface thread. It pumps the
// waiting messages itself, so the window stays responsive and Cancel can
// be pressed; the owner reads the cancel flag and destroys the dialog when
// its loop ends.

#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/controlclasses/ProgressCtrl.h"

class CProgressDlg : public CDialog {
 public:
  // Stores the values and creates the dialog at once; a null or empty
  // caption or text keeps the template's.
  CProgressDlg(LPCSTR caption, LPCSTR text, int lower, int upper, CWnd* parent);
  ~CProgressDlg() override;

  // Moves the bar by the delta (back for a negative one) and pumps the
  // waiting messages.
  void StepBy(int delta);
  // Runs every message waiting in the thread's queue (the dialog's own
  // through the dialog manager); stops at the quit message.
  void PumpMessages();

  CProgressCtrl m_progress;
  // TRUE once Cancel was pressed.
  BOOL m_bCancel = FALSE;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnCancel() override;

  CString m_strCaption;
  CString m_strText;
  int m_nLower;
  int m_nUpper;
};
