/*
 * Previews a label's blur by rendering the background with trial values and drawing the picture
 * scaled into the preview area. The control handlers update the target, position and strength
 * members, then RefreshPreview copies them to m_rendered, raises m_bChanged if they differ and
 * invalidates the area. OnPaint renders only while that flag is set and otherwise redraws
 * m_pPreview. The container's own blur is put back after each rendering, so the choice leaves the
 * dialog only through its members.
 */
#include "app/editor/dialogs/SetEffectDlg.h"

#include <cmath>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/printing/dialogs/PreviewDlg.h"
#include "app/res/resource.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/documents/Document.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/application/WaitCursor.h"

namespace {

constexpr int kMaxStrength = 99;

}  // namespace

BEGIN_MESSAGE_MAP(CSetEffectDlg, CDialog)
ON_BN_CLICKED(IDC_BLUR_NONE, &CSetEffectDlg::OnTarget)
ON_BN_CLICKED(IDC_BLUR_BACKGROUND, &CSetEffectDlg::OnTarget)
ON_BN_CLICKED(IDC_BLUR_ALL, &CSetEffectDlg::OnTarget)
ON_BN_CLICKED(IDC_BLUR_INNER, &CSetEffectDlg::OnPosition)
ON_BN_CLICKED(IDC_BLUR_OUTER, &CSetEffectDlg::OnPosition)
ON_BN_CLICKED(IDC_BLUR_BOTH, &CSetEffectDlg::OnPosition)
ON_EN_CHANGE(IDC_BLUR_STRENGTH, &CSetEffectDlg::OnStrengthChange)
ON_BN_CLICKED(IDC_PRINT_PREVIEW, &CSetEffectDlg::OnPrintPreview)
ON_WM_HSCROLL()
ON_WM_PAINT()
END_MESSAGE_MAP()

CSetEffectDlg::CSetEffectDlg(CWnd* parent) : CDialog(IDD_BLUR_SETTINGS, parent) {}

CSetEffectDlg::~CSetEffectDlg() = default;

void CSetEffectDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_BLUR_NONE, m_nTarget);
  DDX_Radio(dx, IDC_BLUR_INNER, m_nPosition);
  DDX_Text(dx, IDC_BLUR_STRENGTH, m_nStrength);
}

BOOL CSetEffectDlg::OnInitDialog() {
  // The container's blur overrides the values the members held. Its opacity has no control here
  // and is carried in m_rendered[2] unchanged into each rendering.
  if (m_pContainer != nullptr) {
    const FACE_BLUR& blur = m_pContainer->GetBlur();
    m_rendered[0] = blur.target;
    m_rendered[1] = blur.position;
    m_rendered[2] = blur.opacity;
    m_rendered[3] = blur.strength;
  }
  const int target = static_cast<int>(m_rendered[0]);
  const int position = static_cast<int>(m_rendered[1]);
  const int strength = static_cast<int>(m_rendered[3]);
  // The flag is only raised here, so a preview supplied beforehand with the flag cleared is reused
  // if its settings agree with the container's.
  if (target != m_nTarget || position != m_nPosition || strength != m_nStrength) m_bChanged = TRUE;
  m_nTarget = target;
  m_nPosition = position;
  m_nStrength = strength;
  CDialog::OnInitDialog();
  SendDlgItemMessage(IDC_BLUR_TRACK, TBM_SETRANGE, TRUE, MAKELPARAM(0, kMaxStrength));
  SendDlgItemMessage(IDC_BLUR_TRACK, TBM_SETPAGESIZE, 0, 10);
  SendDlgItemMessage(IDC_BLUR_TRACK, TBM_SETTICFREQ, 10, 0);
  SendDlgItemMessage(IDC_BLUR_TRACK, TBM_SETPOS, TRUE, m_nStrength);
  EnableControls();
  return TRUE;
}

// With target 0 there is no blur to adjust, so position and strength are disabled. m_nTarget must
// be current before this is called.
void CSetEffectDlg::EnableControls() {
  for (const int id : {IDC_BLUR_INNER, IDC_BLUR_OUTER, IDC_BLUR_BOTH, IDC_BLUR_TRACK, IDC_BLUR_STRENGTH}) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_nTarget != 0);
  }
}

void CSetEffectDlg::OnTarget() {
  UpdateData(TRUE);
  EnableControls();
  RefreshPreview();
}

void CSetEffectDlg::OnPosition() {
  UpdateData(TRUE);
  RefreshPreview();
}

void CSetEffectDlg::OnHScroll(UINT code, UINT, CScrollBar* bar) {
  CWnd* track = GetDlgItem(IDC_BLUR_TRACK);
  // Scroll messages from anything but the strength track bar are ignored; bar is null when no
  // control sent the message.
  if (track == nullptr || reinterpret_cast<CWnd*>(bar) == nullptr ||
      reinterpret_cast<CWnd*>(bar)->m_hWnd != track->m_hWnd) {
    return;
  }
  const int position = static_cast<int>(track->SendMessage(TBM_GETPOS, 0, 0));
  // Writing the field raises its change notice, so OnStrengthChange refreshes the preview during a
  // drag too. An unchanged position skips the rewrite.
  if (position != m_nStrength) {
    m_nStrength = position;
    SetDlgItemInt(IDC_BLUR_STRENGTH, static_cast<UINT>(position), FALSE);
  }
  if (code == TB_ENDTRACK) RefreshPreview();
}

bool CSetEffectDlg::TypedStrength(int* value) {
  BOOL number = FALSE;
  *value = static_cast<int>(GetDlgItemInt(IDC_BLUR_STRENGTH, &number, FALSE));
  // The field is read as unsigned, so a number such as 3000000000 turns negative in the cast to
  // int; the test against 0 rejects it.
  return number && *value >= 0 && *value <= kMaxStrength;
}

void CSetEffectDlg::RefuseStrength() {
  CString message;
  message.Format(AfxLoadStringOr(IDS_STRENGTH_RANGE, "Set the strength within the range of %d to %d."), 0,
                 kMaxStrength);
  AfxMessageBox(message, MB_OK);
  GotoDlgCtrl(GetDlgItem(IDC_BLUR_STRENGTH));
}

void CSetEffectDlg::OnStrengthChange() {
  // Ignores the notice raised when OnInitDialog fills the field, before the window is visible.
  if (!IsWindowVisible()) return;
  int value = 0;
  // A refused entry leaves m_nStrength, the track bar and the preview at the last accepted value,
  // which OnOK relies on.
  if (!TypedStrength(&value)) {
    RefuseStrength();
    return;
  }
  m_nStrength = value;
  // Setting the position by message sends no scroll notification back, so the field and the track
  // bar do not chase each other.
  SendDlgItemMessage(IDC_BLUR_TRACK, TBM_SETPOS, TRUE, value);
  RefreshPreview();
}

void CSetEffectDlg::RefreshPreview() {
  // The comparison must come before the copy below. The flag is never lowered here: going from 10
  // to 20 and back before a paint still leaves a rendering due.
  if (static_cast<DWORD>(m_nTarget) != m_rendered[0] || static_cast<DWORD>(m_nPosition) != m_rendered[1] ||
      static_cast<DWORD>(m_nStrength) != m_rendered[3]) {
    m_bChanged = TRUE;
  }
  m_rendered[0] = static_cast<DWORD>(m_nTarget);
  m_rendered[1] = static_cast<DWORD>(m_nPosition);
  m_rendered[3] = static_cast<DWORD>(m_nStrength);
  if (CWnd* preview = GetDlgItem(IDC_PREVIEW_AREA)) {
    CRect area;
    preview->GetWindowRect(&area);
    ScreenToClient(&area);
    InvalidateRect(&area, FALSE);
  }
}

void CSetEffectDlg::OnPaint() {
  // Constructed before the early return because it validates the update region; without it Windows
  // would keep sending paint messages.
  CPaintDC dc(this);
  if (m_pDoc == nullptr || m_pContainer == nullptr) return;
  CRect area;
  GetDlgItem(IDC_PREVIEW_AREA)->GetWindowRect(&area);
  ScreenToClient(&area);
  area.DeflateRect(2, 2);
  dc.FillSolidRect(&area, CLbxApp::GetCurrent()->m_crViewBack);
  if (m_bChanged) {
    CWaitCursor wait;
    // Rendering takes the blur from the container, so the trial values are set just for this call
    // and the saved ones restored right after it.
    const FACE_BLUR saved = m_pContainer->GetBlur();
    m_pContainer->SetBlur(FACE_BLUR{m_rendered[0], m_rendered[1], m_rendered[2], m_rendered[3]});
    HGLOBAL picture = m_pDoc->RenderBackgroundDIB(&dc, m_pContainer, TRUE);
    m_pContainer->SetBlur(saved);
    m_pPreview.reset();
    if (picture != nullptr) {
      auto dib = std::make_unique<CDIB>();
      // Attach returns 0 on success. On failure the memory is freed here and m_bChanged stays set,
      // so the next paint tries again; the old preview is already gone, leaving just the
      // background.
      if (dib->Attach(picture) == 0) {
        m_pPreview = std::move(dib);
        m_bChanged = FALSE;
      } else {
        GlobalFree(picture);
      }
    }
  }
  // Empty pictures stop here, which also keeps the divisions below from dividing by zero.
  if (!m_pPreview || m_pPreview->GetWidth() <= 0 || m_pPreview->GetHeight() <= 0) return;
  area.DeflateRect(10, 10);
  const double w = m_pPreview->GetWidth();
  const double h = m_pPreview->GetHeight();
  int cx = area.Width();
  int cy = area.Height();
  // Fits the picture with its proportions kept. In a 180 x 120 area, a 400 x 200 picture has ratio
  // 2 against 1.5, so it takes the full width and a height of 180 * 200 / 400 = 90, centred 15
  // down. A 100 x 200 picture takes the full height and a width of 60.
  if (w / h > static_cast<double>(cx) / cy) {
    cy = RoundHalfAway(cx * h / w);
  } else {
    cx = RoundHalfAway(cy * w / h);
  }
  const CRect at(area.left + (area.Width() - cx) / 2, area.top + (area.Height() - cy) / 2,
                 area.left + (area.Width() - cx) / 2 + cx, area.top + (area.Height() - cy) / 2 + cy);
  m_pPreview->Draw(&dc, &at, FALSE, FALSE);
}

void CSetEffectDlg::OnPrintPreview() {
  // The print preview borrows the picture, which stays owned by this dialog and is null if nothing
  // has been rendered.
  CPreviewDlg preview(m_pPreview.get(), this);
  preview.DoModal();
}

void CSetEffectDlg::OnOK() {
  // A strength its message refused is never taken: while a target is
  // chosen, OK refuses it as the field did; with None, whose blur has no
  // strength, the field takes back the last one taken, which the track bar
  // holds.
  int strength = 0;
  if (!TypedStrength(&strength)) {
    if (IsDlgButtonChecked(IDC_BLUR_NONE) != BST_CHECKED) {
      RefuseStrength();
      return;
    }
    // The field must hold a valid number again before UpdateData reads it into m_nStrength.
    SetDlgItemInt(IDC_BLUR_STRENGTH, static_cast<UINT>(SendDlgItemMessage(IDC_BLUR_TRACK, TBM_GETPOS)), FALSE);
  }
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
