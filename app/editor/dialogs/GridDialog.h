#pragma once
// CGridDialog: Grid Settings (template 679). The view fills the members and
// takes them back after OK; the dialog writes nothing itself. The pitch is
// in whole millimetres, 1 to 100, and shown in inches as well.

#include "platform/ui/dialogs/Dialog.h"

class CGridDialog : public CDialog {
 public:
  explicit CGridDialog(CWnd* parent = nullptr);

  BOOL m_bDisplayGrid = FALSE;
  BOOL m_bSnapToGrid = FALSE;
  int m_nPitch = 25;
  // 0 straight lines, 1 dotted lines.
  int m_nPattern = -1;
  CString m_strInch;
  CString m_strInchFormat = "(  %.3f inch  )";

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDisplayGrid();
  void OnPitchChange();
  void EnableControls();
  // The pitch field's number and whether it is one (text that is no number
  // counts as outside the range).
  bool ReadPitch(int* pitch);
  void ShowInches();

  DECLARE_MESSAGE_MAP()
};
