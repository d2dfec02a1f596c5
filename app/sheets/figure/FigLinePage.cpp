/*
 * Edits line style, width and colour with a live preview, then hands back only the fields that
 * hold a value. The width box is the master: spin and track bar write their value into it as text,
 * and its change notification updates m_strWidth, both controls and the preview. GetPen checks the
 * range at the end and fills the flags and pen. A style of -1, an empty width and the colour
 * 0xFFFFFFFF each stand for no common value.
 */
#include "app/sheets/figure/FigLinePage.h"

#include <cmath>

#include "app/drawlib/dc/VwFDC.h"
#include "app/res/resource.h"
#include "app/sheets/figure/FigPaintPage.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/shared/SheetNumbers.h"
#include "platform/framework/documents/Document.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

// Widths in tenths of a millimetre: the spin and the track bar run over it.
constexpr int kMaxWidthTenths = 200;
constexpr double kMaxWidth = 20.0;

// The position in this list is the pen style that GetPen stores, with 0 for no line, so the order
// must not change.
constexpr const char* kTypeNames[] = {"FPS_NULL", "FPS_SOLID", "FPS_DOT", "FPS_DASH", "FPS_DASHDOT", "FPS_DASHDOTDOT"};

// Cuts off rather than rounds: 2.37 gives 23.
int Tenths(const CString& text) { return static_cast<int>(ReadNumber(text) * 10); }

// A typed width, when the whole text is one within 0 to 20 mm: a letter
// or a second decimal point makes no width, not the one the text begins
// with.
bool ReadWidth(const CString& text, double* width) {
  return ParseReal(text.str(), *width) && *width >= 0 && *width <= kMaxWidth;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFigLinePage, CPropertyPage)
ON_CBN_SELCHANGE(IDC_LINE_TYPE, &CFigLinePage::OnTypeChange)
ON_EN_CHANGE(IDC_LINE_WIDTH, &CFigLinePage::OnWidthChange)
ON_NOTIFY(UDN_DELTAPOS, IDC_LINE_WIDTH_SPIN, &CFigLinePage::OnWidthSpin)
ON_BN_CLICKED(IDC_LINE_COLOR, &CFigLinePage::OnColor)
ON_WM_HSCROLL()
ON_WM_PAINT()
END_MESSAGE_MAP()

CFigLinePage::CFigLinePage() : CPropertyPage(IDD_FIG_LINE_PAGE) {}

void CFigLinePage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  // The width is kept as text so that an empty box stays distinct from 0.
  DDX_Text(dx, IDC_LINE_WIDTH, m_strWidth);
  DDX_CBIndex(dx, IDC_LINE_TYPE, m_nType);
}

BOOL CFigLinePage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_typeList.SubclassDlgItem(IDC_LINE_TYPE, this);
  m_colorButton.SubclassDlgItem(IDC_LINE_COLOR, this);
  // Index -1 sets the height of the closed box, 0 that of the list's items.
  m_typeList.SetItemHeight(-1, CPenStyleComboBox::kItemHeight);
  m_typeList.SetItemHeight(0, CPenStyleComboBox::kItemHeight);
  for (const char* name : kTypeNames) m_typeList.AddString(name);
  SendDlgItemMessage(IDC_LINE_WIDTH_SPIN, UDM_SETRANGE32, 0, kMaxWidthTenths);
  SendDlgItemMessage(IDC_LINE_WIDTH_SLIDER, TBM_SETRANGEMIN, FALSE, 0);
  SendDlgItemMessage(IDC_LINE_WIDTH_SLIDER, TBM_SETRANGEMAX, FALSE, kMaxWidthTenths);
  MoveWidthControls(Tenths(m_strWidth));
  UpdateVisibility();
  // The list now has its entries, so the index in m_nType can be selected; this must come after
  // the AddString calls.
  UpdateData(FALSE);
  return TRUE;
}

void CFigLinePage::MoveWidthControls(int tenths) {
  SendDlgItemMessage(IDC_LINE_WIDTH_SPIN, UDM_SETPOS32, 0, tenths);
  SendDlgItemMessage(IDC_LINE_WIDTH_SLIDER, TBM_SETPOS, TRUE, tenths);
}

// A style of -1 also shows the controls, so width and colour can be set while the parts' styles
// differ.
void CFigLinePage::UpdateVisibility() {
  ShowControls(this,
               {IDC_LINE_COLOR_LABEL, IDC_LINE_COLOR, IDC_LINE_WIDTH_GROUP, IDC_LINE_WIDTH, IDC_LINE_WIDTH_SPIN,
                IDC_LINE_MM, IDC_LINE_WIDTH_SLIDER},
               m_nType != 0);
}

void CFigLinePage::OnTypeChange() {
  if (!IsWindowVisible()) return;
  UpdateData(TRUE);
  UpdateVisibility();
  InvalidateControl(this, IDC_PREVIEW_AREA, FALSE);
}

void CFigLinePage::OnWidthChange() {
  // Setting the box's text during setup also raises this notification; while the page is hidden it
  // must not read the controls back.
  if (!IsWindowVisible()) return;
  // Must be read before UpdateData overwrites m_strWidth.
  const int before = Tenths(m_strWidth);
  UpdateData(TRUE);
  double width = 0;
  // Invalid text stays in m_strWidth, where GetPen will refuse it; the spin and track bar keep
  // their last position.
  if (!ReadWidth(m_strWidth, &width)) return;
  const int now = static_cast<int>(width * 10);
  // The part takes the width in whole tenths of a millimetre: one typed
  // finer shows as the tenths it is taken as, and the box says so.
  if (TellTenthsTaken(GetDlgItem(IDC_LINE_WIDTH), width, now)) GetDlgItemText(IDC_LINE_WIDTH, m_strWidth);
  if (now != before) {
    MoveWidthControls(now);
    InvalidateControl(this, IDC_PREVIEW_AREA, FALSE);
  }
}

void CFigLinePage::OnWidthSpin(NMHDR* header, LRESULT* result) {
  const auto* spin = reinterpret_cast<const NMUPDOWN*>(header);
  *result = 0;
  if (spin->iDelta == 0) return;
  CString text;
  GetDlgItemText(IDC_LINE_WIDTH, text);
  // Counts from the text in the box, not the spin's own position, so a typed value is respected.
  // With 19.9 shown and a delta of 5, 204 is limited to 200 and the box gets 20.0.
  const int shown = Tenths(text);
  int value = shown + spin->iDelta;
  value = value < 0 ? 0 : value > kMaxWidthTenths ? kMaxWidthTenths : value;
  // At the upper limit nothing is rewritten, but 0 always is, which brings the text to 0.0.
  if (value != shown || value == 0) {
    SetDlgItemText(IDC_LINE_WIDTH, Formatted("%.1f", value / 10.0));
    MoveWidthControls(value);
  }
}

void CFigLinePage::OnHScroll(UINT, UINT, CScrollBar* bar) {
  CWnd* slider = GetDlgItem(IDC_LINE_WIDTH_SLIDER);
  // The track bar's messages arrive through the scroll bar parameter, so the window handle tells
  // whether it is the sender.
  if (slider == nullptr || bar == nullptr || reinterpret_cast<CWnd*>(bar)->m_hWnd != slider->m_hWnd) return;
  int value = static_cast<int>(slider->SendMessage(TBM_GETPOS, 0, 0));
  value = value < 0 ? 0 : value > kMaxWidthTenths ? kMaxWidthTenths : value;
  const CString text = Formatted("%.1f", value / 10.0);
  CString shown;
  GetDlgItemText(IDC_LINE_WIDTH, shown);
  // Writing only a different text avoids a needless round through OnWidthChange.
  if (shown != text) SetDlgItemText(IDC_LINE_WIDTH, text);
}

void CFigLinePage::OnColor() {
  if (PickColour(m_colorButton, this)) InvalidateControl(this, IDC_PREVIEW_AREA, FALSE);
}

void CFigLinePage::OnPaint() {
  CPaintDC dc(this);
  const CRect area = PreviewRect(this);
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(&area);
  dc.FillSolidRect(&area, RGB(255, 255, 255));
  double width = 0;
  if (m_nType >= 0 && ReadWidth(m_strWidth, &width) && m_colorButton.m_color != 0xFFFFFFFF) {
    CVwFDC fdc(dc.GetSafeHdc());
    // The preview rounds to whole millimetres, unlike the tenths in GetPen: 2.5 gives 3 and 0.4
    // gives 0.
    const FIG_PEN pen{m_nType, std::floor(width + 0.5), m_colorButton.m_color};
    fdc.SetAttributes(&pen, nullptr, nullptr, nullptr);
    const double middle = area.top + area.Height() / 2;
    fdc.Line(area.left, middle, area.right, middle);
  }
  dc.RestoreDC(saved);
}

BOOL CFigLinePage::OnKillActive() {
  // Passes the members as the change handlers last left them; the width text is not checked here.
  if (m_pHandOver != nullptr) m_pHandOver->SetPen(m_nType, m_strWidth, m_colorButton.m_color);
  return CPropertyPage::OnKillActive();
}

// On FALSE neither the flags nor the pen have been touched, since the range check comes first. On
// TRUE the three pen flags are set afresh, and pen fields whose flag is false keep what the caller
// had in them.
BOOL CFigLinePage::GetPen(FIG_DEFINED* defined, FIG_PEN* pen) {
  // An empty box leaves each part its own width.
  double width = 0;
  if (!m_strWidth.IsEmpty() && !ReadWidth(m_strWidth, &width)) {
    AfxMessageBox(AfxLoadStringOr(IDS_LINE_WIDTH_RANGE, "Please set the width between 0 and 20 mm."), MB_OK);
    if (CWnd* edit = GetDlgItem(IDC_LINE_WIDTH)) GotoDlgCtrl(edit);
    return FALSE;
  }
  defined->penStyle = defined->penWidth = defined->penColor = false;
  if (m_nType >= 0) {
    defined->penStyle = true;
    pen->style = m_nType;
    // No line: width and colour stay each part's own.
    if (m_nType == 0) return TRUE;
  }
  // Text equal to m_strWidthGiven counts as unchanged, so the width stays undefined. Otherwise 1.2
  // is stored as 12.
  if (!m_strWidth.IsEmpty() && m_strWidth != m_strWidthGiven) {
    defined->penWidth = true;
    pen->width = static_cast<int>(width * 10);
  }
  if (m_colorButton.m_color != 0xFFFFFFFF) {
    defined->penColor = true;
    pen->color = m_colorButton.m_color;
  }
  return TRUE;
}
