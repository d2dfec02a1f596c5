/*
 * Edits grid visibility, snapping, pitch and line pattern in the dialog's members. OnInitDialog
 * works out the inch text before UpdateData fills the controls, and later each accepted pitch edit
 * refreshes m_nPitch and that text. Typing and OK share the range test in ReadPitch.
 */
#include "app/editor/dialogs/GridDialog.h"

#include <cstdio>

#include "app/res/resource.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/resources/IconResources.h"

namespace {

constexpr int kMinPitch = 1;
constexpr int kMaxPitch = 100;

}  // namespace

BEGIN_MESSAGE_MAP(CGridDialog, CDialog)
  ON_BN_CLICKED(IDC_DISPLAY_GRID, &CGridDialog::OnDisplayGrid)
  ON_EN_CHANGE(IDC_GRID_PITCH, &CGridDialog::OnPitchChange)
END_MESSAGE_MAP()

CGridDialog::CGridDialog(CWnd* parent) : CDialog(IDD_GRID_SETTINGS, parent) {}

void CGridDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, IDC_DISPLAY_GRID, m_bDisplayGrid);
  DDX_Check(dx, IDC_SNAP_TO_GRID, m_bSnapToGrid);
  DDX_Text(dx, IDC_GRID_PITCH, m_nPitch);
  // Straight Line (1569) is 0 and Dotted Line (1568) 1.
  if (dx->m_bSaveAndValidate) {
    // With neither button checked the pattern is stored as -1, and loading -1 leaves both clear.
    m_nPattern = IsDlgButtonChecked(IDC_DOTTED_LINE) ? 1 : IsDlgButtonChecked(IDC_STRAIGHT_LINE) ? 0 : -1;
  } else {
    CheckDlgButton(IDC_STRAIGHT_LINE, m_nPattern == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_DOTTED_LINE, m_nPattern == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
  DDX_Text(dx, IDC_GRID_INCH, m_strInch);
}

BOOL CGridDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  const HINSTANCE module = AfxGetResourceHandle();
  SendDlgItemMessage(IDC_STRAIGHT_LINE, BM_SETIMAGE, IMAGE_ICON,
                     reinterpret_cast<LPARAM>(LoadIconW(module, MAKEINTRESOURCEW(IDI_STRAIGHT_GRID))));
  SendDlgItemMessage(IDC_DOTTED_LINE, BM_SETIMAGE, IMAGE_ICON,
                     reinterpret_cast<LPARAM>(LoadIconW(module, MAKEINTRESOURCEW(IDI_DOTTED_GRID))));
  // The control's text replaces the default format and goes to snprintf with one double, so it has
  // to hold a matching conversion. A pitch of 25 gives 25 / 25.4, shown as 0.984 with three
  // decimals.
  GetDlgItemText(IDC_BAR_1, m_strInchFormat);
  SendDlgItemMessage(IDC_GRID_PITCH_SPIN, UDM_SETRANGE32, kMinPitch, kMaxPitch);
  char inch[64];
  std::snprintf(inch, sizeof inch, m_strInchFormat, m_nPitch / 25.4);
  m_strInch = inch;
  EnableControls();
  UpdateData(FALSE);
  return TRUE;
}

void CGridDialog::EnableControls() {
  for (int id : {IDC_STRAIGHT_LINE, IDC_DOTTED_LINE, IDC_GRID_PITCH, IDC_GRID_PITCH_SPIN, IDC_SNAP_TO_GRID}) {
    GetDlgItem(id)->EnableWindow(m_bDisplayGrid);
  }
}

void CGridDialog::OnDisplayGrid() {
  // Reads just this check box, leaving the other members and any half-typed pitch alone.
  m_bDisplayGrid = IsDlgButtonChecked(IDC_DISPLAY_GRID) == BST_CHECKED;
  EnableControls();
}

bool CGridDialog::ReadPitch(int* pitch) {
  BOOL number = FALSE;
  *pitch = static_cast<int>(GetDlgItemInt(IDC_GRID_PITCH, &number, TRUE));
  // The field is read as signed, so "-5" arrives as -5 and fails the lower limit.
  return number && *pitch >= kMinPitch && *pitch <= kMaxPitch;
}

void CGridDialog::ShowInches() {
  char inch[64];
  std::snprintf(inch, sizeof inch, m_strInchFormat, m_nPitch / 25.4);
  m_strInch = inch;
  SetDlgItemText(IDC_GRID_INCH, m_strInch);
}

void CGridDialog::OnPitchChange() {
  // Filling the field during OnInitDialog also raises this notice; the window is not yet visible
  // then, so it is ignored.
  if (!IsWindowVisible()) return;
  int pitch = 0;
  if (!ReadPitch(&pitch)) {
    // m_nPitch and the inch text keep the last accepted pitch.
    AfxMessageBox(IDS_GRID_PITCH_RANGE);
    return;
  }
  m_nPitch = pitch;
  ShowInches();
}

void CGridDialog::OnOK() {
  int pitch = 0;
  // A refused edit leaves its text in the field, so the range is tested again before the members
  // are taken.
  if (!ReadPitch(&pitch)) {
    AfxMessageBox(IDS_GRID_PITCH_RANGE);
    return;
  }
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
