/*
 * Settles the tray before the radio buttons are filled, and copies it to the application on OK.
 */
#include "app/shell/TraySizeDlg.h"

#include "app/document/application/LbxApp.h"
#include "app/res/resource.h"
#include "platform/ui/dialogs/DataExchange.h"

CTraySizeDlg::CTraySizeDlg(CWnd* parent) : CDialog(IDD_TRAY, parent) {}

void CTraySizeDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_TRAY_1, m_nTray);
}

BOOL CTraySizeDlg::OnInitDialog() {
  CLbxApp* app = CLbxApp::GetCurrent();
  // Noted first, since the next line overwrites the -1.
  m_bUserChooses = m_nTray == -1;
  if (m_bUserChooses) m_nTray = app->m_nTrayUser;
  for (const int id : {IDC_TRAY_1, IDC_TRAY_2}) {
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(m_bUserChooses);
  }
  // Comes last: the base class's data exchange checks the button for m_nTray.
  return CDialog::OnInitDialog();
}

void CTraySizeDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  CLbxApp* app = CLbxApp::GetCurrent();
  app->m_nTray = m_nTray;
  // A given tray leaves the remembered choice alone.
  if (m_bUserChooses) app->m_nTrayUser = m_nTray;
  EndDialog(IDOK);
}
