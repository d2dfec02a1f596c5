/*
 * The constructor creates and paints the box without waiting for a message loop; the destructor
 * destroys a window still open.
 */
#include "app/shell/WaitDlg.h"

#include "app/res/resource.h"
#include "platform/framework/documents/Document.h"
#include "platform/ui/dialogs/DataExchange.h"

CWaitDlg::CWaitDlg(CWnd* parent) : CDialog(IDD_WAIT, parent) {
  // Set before Create, during which OnInitDialog copies it into the control.
  m_strText = AfxLoadStringOr(IDS_PLEASE_WAIT, "Please wait a while.");
  if (Create(IDD_WAIT, parent)) {
    ShowWindow(SW_SHOW);
    UpdateWindow();
  }
}

CWaitDlg::~CWaitDlg() {
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
}

void CWaitDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_WAIT_TEXT, m_strText);
}

BOOL CWaitDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  return TRUE;
}
