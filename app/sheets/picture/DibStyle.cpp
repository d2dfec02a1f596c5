/*
 * Edits the frame of the picture: whether it is drawn, its colour and its width, with a preview at
 * true size. The edit box is the centre of the width: spin and slider only write its text, and the
 * change notice this raises leads to OnWidthChange, the one place that stores the width in the
 * block. The block holds whole tenths of a millimetre while m_dWidth holds millimetres as typed.
 * OnKillActive checks the typed value before the page is left.
 */
#include "app/sheets/picture/DibStyle.h"

#include <algorithm>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/shared/SheetNumbers.h"
#include "platform/framework/documents/Document.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

// Frame widths in tenths of a millimetre.
constexpr int kMaxWidth = 200;
// The logical units of the frame's true width: tenths of a millimetre.
constexpr int kUnitsPerInch = 254;

// Cuts off finer digits instead of rounding: 2.57 gives 25.
int Tenths(double millimetres) { return static_cast<int>(millimetres * 10); }

}  // namespace

BEGIN_MESSAGE_MAP(CDibStyle, CDibPage)
ON_BN_CLICKED(IDC_ADD_FRAME, &CDibStyle::OnAddFrame)
ON_EN_CHANGE(IDC_FRAME_WIDTH, &CDibStyle::OnWidthChange)
ON_NOTIFY(UDN_DELTAPOS, IDC_FRAME_WIDTH_SPIN, &CDibStyle::OnWidthSpin)
ON_BN_CLICKED(IDC_FRAME_COLOR, &CDibStyle::OnColor)
ON_WM_HSCROLL()
ON_WM_PAINT()
END_MESSAGE_MAP()

CDibStyle::CDibStyle() : CDibPage(IDD_DIB_STYLE) {}

void CDibStyle::DoDataExchange(CDataExchange* dx) {
  CDibPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_FRAME_WIDTH, m_dWidth);
}

BOOL CDibStyle::OnInitDialog() {
  CDibPage::OnInitDialog();
  m_colorButton.SubclassDlgItem(IDC_FRAME_COLOR, this);
  m_colorButton.m_color = m_pAdjust->frameColor;
  CheckDlgButton(IDC_ADD_FRAME, m_pAdjust->frameLine ? BST_CHECKED : BST_UNCHECKED);
  // The stored width is unsigned; read as signed, a value with the top bit set turns negative and
  // is shown as 0.
  const int width = std::max(0, static_cast<int>(static_cast<LONG>(m_pAdjust->frameWidth)));
  m_dWidth = width / 10.0;
  SendDlgItemMessage(IDC_FRAME_WIDTH_SPIN, UDM_SETRANGE32, 0, kMaxWidth);
  SendDlgItemMessage(IDC_FRAME_WIDTH_SPIN, UDM_SETPOS32, 0, width);
  SendDlgItemMessage(IDC_FRAME_WIDTH_SLIDER, TBM_SETRANGEMIN, FALSE, 0);
  SendDlgItemMessage(IDC_FRAME_WIDTH_SLIDER, TBM_SETRANGEMAX, FALSE, kMaxWidth);
  SendDlgItemMessage(IDC_FRAME_WIDTH_SLIDER, TBM_SETTICFREQ, 50, 0);
  SendDlgItemMessage(IDC_FRAME_WIDTH_SLIDER, TBM_SETPOS, TRUE, width);
  ShowFrameControls();
  UpdateData(FALSE);
  // Writes the number again with a fixed decimal, so 50 tenths read 5.0. The notice this raises is
  // ignored, as the page is not visible yet.
  SetDlgItemText(IDC_FRAME_WIDTH, Formatted("%.1f", m_dWidth));
  return TRUE;
}

void CDibStyle::ShowFrameControls() {
  ShowControls(this,
               {IDC_FRAME_GROUP, IDC_FRAME_COLOR_LABEL, IDC_FRAME_WIDTH_LABEL, IDC_FRAME_COLOR, IDC_FRAME_WIDTH_SLIDER,
                IDC_FRAME_WIDTH, IDC_FRAME_WIDTH_SPIN, IDC_FRAME_MM},
               m_pAdjust->frameLine != 0);
}

void CDibStyle::OnAddFrame() {
  if (!IsWindowVisible()) return;
  const UINT state = IsDlgButtonChecked(IDC_ADD_FRAME);
  // A check box can also report 2, the undetermined state; the block takes only 0 or 1.
  if (state > 1) return;
  m_pAdjust->frameLine = state;
  ShowFrameControls();
  RefreshPreview();
}

void CDibStyle::OnWidthChange() {
  if (!IsWindowVisible()) return;
  // Must be read before UpdateData overwrites m_dWidth with the new text.
  const int before = Tenths(m_dWidth);
  if (!UpdateData(TRUE)) return;
  // Only the block's value is limited. A typed 25.0 stores 200 tenths but stays 25.0 in m_dWidth,
  // which lets OnKillActive refuse it.
  const int now = std::clamp(Tenths(m_dWidth), 0, kMaxWidth);
  // The frame takes whole tenths of a millimetre: a width within its range
  // typed finer shows as the tenths it is taken as, and the box says so.
  if (now == Tenths(m_dWidth) && TellTenthsTaken(GetDlgItem(IDC_FRAME_WIDTH), m_dWidth, now)) {
    m_dWidth = now / 10.0;
  }
  if (now == before) return;
  m_pAdjust->frameWidth = static_cast<DWORD>(now);
  SendDlgItemMessage(IDC_FRAME_WIDTH_SLIDER, TBM_SETPOS, TRUE, now);
  RefreshPreview();
}

void CDibStyle::OnWidthSpin(NMHDR* header, LRESULT* result) {
  const auto* spin = reinterpret_cast<const NMUPDOWN*>(header);
  *result = 0;
  CString text;
  GetDlgItemText(IDC_FRAME_WIDTH, text);
  // Steps from the text and not from the spin's own position, so a typed width is the starting
  // point: 19.9 and a step of 5 give 204, limited to 200 and written as 20.0.
  const int current = Tenths(ReadNumber(text));
  const int next = std::clamp(current + spin->iDelta, 0, kMaxWidth);
  if (next != current) SetDlgItemText(IDC_FRAME_WIDTH, Formatted("%.1f", next / 10.0));
}

void CDibStyle::OnHScroll(UINT, UINT, CScrollBar* bar) {
  CWnd* slider = GetDlgItem(IDC_FRAME_WIDTH_SLIDER);
  // Scroll messages from other controls are told apart by the window handle.
  if (slider == nullptr || bar == nullptr || reinterpret_cast<CWnd*>(bar)->m_hWnd != slider->m_hWnd) return;
  const int position = std::clamp(static_cast<int>(slider->SendMessage(TBM_GETPOS, 0, 0)), 0, kMaxWidth);
  SetDlgItemText(IDC_FRAME_WIDTH, Formatted("%.1f", position / 10.0));
}

void CDibStyle::OnColor() {
  if (!IsWindowVisible() || !PickColour(m_colorButton, this)) return;
  m_pAdjust->frameColor = m_colorButton.m_color;
  RefreshPreview();
}

void CDibStyle::OnPaint() {
  CPaintDC dc(this);
  const CRect area = PreviewRect(this);
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(&area);
  dc.FillSolidRect(&area, RGB(255, 255, 255));
  if (HasPicture()) {
    const CRect image = ImageRect();
    m_pDib->Draw(&dc, &image, TRUE, FALSE);
    if (m_pAdjust->frameLine) {
      // The frame at its true width: 254 logical units to the inch.
      dc.SetMapMode(MM_ANISOTROPIC);
      dc.SetWindowExt(kUnitsPerInch, kUnitsPerInch);
      // An inch of pixels is set against 254 units, so widths in tenths of a millimetre need no
      // conversion: at 96 pixels to the inch, a frame of 50 units is about 19 pixels wide.
      dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
      dc.SetWindowOrg(0, 0);
      POINT corners[2] = {{image.left, image.top}, {image.right, image.bottom}};
      // The corners are in pixels and can be converted only once the mapping is complete; 200
      // pixels at 96 to the inch become about 529 units.
      dc.DPtoLP(corners, 2);
      CPen pen(PS_SOLID, static_cast<int>(m_pAdjust->frameWidth), m_pAdjust->frameColor);
      dc.SelectObject(&pen);
      // Polyline does not close a figure, so the first corner is repeated. A wide pen is centred
      // on the line, which puts half the frame outside the picture's edge.
      const POINT outline[5] = {corners[0], {corners[0].x, corners[1].y}, corners[1], {corners[1].x, corners[0].y},
                                corners[0]};
      dc.Polyline(outline, 5);
    }
  }
  dc.RestoreDC(saved);
}

// Runs when the user changes pages and, through the sheet, before OK; FALSE keeps the page in
// front. Without a frame the width has no effect and its range is not checked.
BOOL CDibStyle::OnKillActive() {
  if (!UpdateData(TRUE)) return FALSE;
  if (!m_pAdjust->frameLine) return TRUE;
  const int tenths = Tenths(m_dWidth);
  if (tenths < 0 || tenths > kMaxWidth) {
    AfxMessageBox(AfxLoadStringOr(IDS_FRAME_WIDTH_RANGE, "Please select a width between  0.0 and 20.0."), MB_OK);
    GotoDlgCtrl(GetDlgItem(IDC_FRAME_WIDTH));
    return FALSE;
  }
  return TRUE;
}
