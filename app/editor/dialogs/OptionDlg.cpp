/*
 * Shows the application's print and picture settings and stores them in the profile on OK if one
 * differs. m_nLimitKind governs the size field: 0 leaves it empty, 1 shows kStandardSize and 2
 * lets the user edit it, with m_nCustomSize remembering that number while another kind is
 * selected. A new paper is also handed to the running application, while the other values are only
 * written to the profile.
 */
#include "app/editor/dialogs/OptionDlg.h"

#include <algorithm>
#include <cstdlib>

#include "app/document/application/LbxApp.h"
#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"
#include "platform/framework/documents/Document.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/dialogs/DataExchange.h"

BEGIN_MESSAGE_MAP(COptionDlg, CDialog)
ON_BN_CLICKED(IDC_SIZE_UNLIMITED, &COptionDlg::OnLimitKind)
ON_BN_CLICKED(IDC_SIZE_STANDARD, &COptionDlg::OnLimitKind)
ON_BN_CLICKED(IDC_SIZE_CUSTOM, &COptionDlg::OnLimitKind)
END_MESSAGE_MAP()

COptionDlg::COptionDlg(CWnd* parent) : CDialog(IDD_OPTIONS, parent) {}

void COptionDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_SHEET_A4, m_nSheetType);
  DDX_Check(dx, IDC_SAVE_THUMBNAIL, m_bSaveThumbnail);
  DDX_Radio(dx, IDC_SIZE_UNLIMITED, m_nLimitKind);
  DDX_Text(dx, IDC_SIZE_VALUE, m_strSize);
}

BOOL COptionDlg::OnInitDialog() {
  const CLbxApp* app = CLbxApp::GetCurrent();
  m_nSheetType = app->m_nSheetType;
  m_bSaveThumbnail = app->m_bSaveThumbnail;
  m_nLimitKind = app->m_nSmallImageType;
  // The members are set before the base call, which moves them into the controls. For kind 0 the
  // size text stays empty.
  if (m_nLimitKind > 0) m_strSize.Format("%d", app->m_nWorkingPictureSize);
  if (m_nLimitKind == 2) m_nCustomSize = app->m_nWorkingPictureSize;
  CDialog::OnInitDialog();
  // This message takes the maximum in the low word and the minimum in the high word.
  SendDlgItemMessage(IDC_SIZE_SPIN, UDM_SETRANGE, 0, MAKELPARAM(kMaxSize, kMinSize));
  SendDlgItemMessage(IDC_SIZE_SPIN, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(std::atoi(m_strSize)), 0));
  EnableSize();
  return TRUE;
}

void COptionDlg::EnableSize() {
  for (const int id : {IDC_SIZE_VALUE, IDC_SIZE_SPIN}) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_nLimitKind == 2);
  }
}

void COptionDlg::OnLimitKind() {
  // UpdateData overwrites m_nLimitKind, so the old kind is kept to tell whether the size text
  // being left was a custom one.
  const int previous = m_nLimitKind;
  UpdateData(TRUE);
  // A click on the kind already selected must not replace the size being typed.
  if (m_nLimitKind == previous) return;
  // Leaving custom with 5000 typed remembers 3000, which is shown again on return.
  if (previous == 2) m_nCustomSize = std::clamp(std::atoi(m_strSize), kMinSize, kMaxSize);
  if (m_nLimitKind == 0) {
    m_strSize.Empty();
  } else if (m_nLimitKind == 1) {
    m_strSize.Format("%d", kStandardSize);
  } else {
    // Zero means no custom size has been remembered yet, so editing starts from 2300.
    m_strSize.Format("%d", m_nCustomSize != 0 ? m_nCustomSize : kStandardSize);
  }
  UpdateData(FALSE);
  EnableSize();
}

void COptionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  int n = std::atoi(m_strSize);
  // A custom size of 50 becomes 100, and text without a number reads as 0 and also becomes 100.
  // The dialog stays open so that the user sees the adjusted value and confirms it with another
  // OK.
  if (m_nLimitKind == 2 && (n < kMinSize || n > kMaxSize)) {
    GotoDlgCtrl(GetDlgItem(IDC_SIZE_VALUE));
    TellValueAdjusted();
    n = std::clamp(n, kMinSize, kMaxSize);
    m_strSize.Format("%d", n);
    m_nCustomSize = n;
    SendDlgItemMessage(IDC_SIZE_SPIN, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(n), 0));
    UpdateData(FALSE);
    return;
  }
  CLbxApp* app = CLbxApp::GetCurrent();
  // The paper is taken at once: the layouts, the open jacket and every
  // dialog that names the paper follow it. The other settings wait for
  // the next start.
  const bool paperChanged = m_nSheetType != app->m_nSheetType;
  // The size counts only for kind 2, because the other kinds determine it themselves.
  const bool othersChanged = m_bSaveThumbnail != app->m_bSaveThumbnail || m_nLimitKind != app->m_nSmallImageType ||
                             (m_nLimitKind == 2 && n != app->m_nWorkingPictureSize);
  if (othersChanged) {
    CString notice;
    GetDlgItemText(IDC_RESTART_NOTICE, notice);
    AfxMessageBox(notice, MB_OK);
  }
  if (paperChanged || othersChanged) {
    // The stored size follows the kind: 0 for unlimited, 2300 for standard, otherwise the number
    // typed.
    if (m_nLimitKind == 0) n = 0;
    if (m_nLimitKind == 1) n = kStandardSize;
    app->WriteProfileInt("Config", "SheetType", m_nSheetType);
    app->WriteProfileInt("Config", "SaveThumbnail", m_bSaveThumbnail);
    app->WriteProfileInt("Config", "SmallImageType", m_nLimitKind);
    app->WriteProfileInt("Config", "SmallImageSize", n);
  }
  if (paperChanged) app->SetSheetType(m_nSheetType);
  EndDialog(IDOK);
}
