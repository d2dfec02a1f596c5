/*
 * Shows a notice titled with the application's name and carries its check box to and from
 * m_bDoNotShowAgain.
 */
#include "app/shell/MessageBoxDlg.h"

#include "app/res/resource.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/application/WinApp.h"

CMessageBoxDlg::CMessageBoxDlg(CWnd* parent) : CDialog(IDD_NOTICE, parent) {}

void CMessageBoxDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_DONT_SHOW, m_bDoNotShowAgain);
}

BOOL CMessageBoxDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWinApp* app = AfxGetApp()) SetWindowText(app->m_strAppName);
  UpdateData(FALSE);
  return TRUE;
}

void CMessageBoxDlg::OnOK() {
  // Copies the box into the member while its window still exists.
  UpdateData(TRUE);
  EndDialog(IDOK);
}
