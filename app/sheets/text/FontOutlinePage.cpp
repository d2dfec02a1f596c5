/*
 * Edits the outline of the letters in m_border, with the width box as the one place through which
 * widths pass. The spin buttons and the slider only write a new text into the box; its change
 * message then runs OnWidthEdit, where Collect stores the width and moves the slider. Widths are
 * whole tenths of a millimetre in the record and on the slider, but millimetres in the box.
 * Collect limits a width for the preview, whereas Check judges what was really typed.
 */
#include "app/sheets/text/FontOutlinePage.h"

#include <algorithm>
#include <cmath>

#include "app/document/sheetdefinitions/LeadingNumber.h"
#include "app/res/resource.h"
#include "app/sheets/text/FontSheet.h"
#include "app/sheets/palette/PaletteDialog.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/shared/SheetNumbers.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr WORD kWidthGiven = 6;
// In slider units of a tenth of a millimetre, so there is a tick every 5 mm.
constexpr int kSliderTicks = 50;
// Shown only while a border is added.
constexpr int kBorderControls[] = {IDC_BORDER_GROUP, IDC_BORDER_WIDTH_LABEL, IDC_BORDER_WIDTH, IDC_BORDER_WIDTH_SPIN,
                                   IDC_BORDER_MM,    IDC_BORDER_COLOR_LABEL, IDC_BORDER_COLOR, IDC_BORDER_SLIDER,
                                   IDC_BORDER_THIN,  IDC_BORDER_THICK};

}  // namespace

// 1.27 mm gives 12. Rounding goes downwards for negative widths too: -0.01 gives -1, which lets
// Check see it as out of range instead of as zero.
int WidthInTenths(double millimetres) { return static_cast<int>(std::floor(millimetres * 10 + 1e-9)); }

BEGIN_MESSAGE_MAP(CFontOutlinePage, CFontSheetPage)
  ON_BN_CLICKED(IDC_ADD_BORDER, &CFontOutlinePage::OnAddBorder)
  ON_BN_CLICKED(IDC_NO_BORDER, &CFontOutlinePage::OnAddBorder)
  ON_EN_CHANGE(IDC_BORDER_WIDTH, &CFontOutlinePage::OnWidthEdit)
  ON_BN_CLICKED(IDC_BORDER_COLOR, &CFontOutlinePage::OnColor)
END_MESSAGE_MAP()

CFontOutlinePage::CFontOutlinePage(CFontSheet* sheet) : CFontSheetPage(IDD_FONT_OUTLINE_PAGE, sheet) {}

void CFontOutlinePage::DoDataExchange(CDataExchange* dx) {
  CFontSheetPage::DoDataExchange(dx);
  DDX_Radio(dx, IDC_ADD_BORDER, m_nBorder);
  DDX_Text(dx, IDC_BORDER_WIDTH, m_dWidth);
}

BOOL CFontOutlinePage::OnInitDialog() {
  CFontSheetPage::OnInitDialog();
  SetUpPreview();
  m_color.SubclassDlgItem(IDC_BORDER_COLOR, this);
  m_nBorder = m_border.on ? 0 : 1;
  m_dWidth = m_border.width / 10.0;
  SendDlgItemMessage(IDC_BORDER_WIDTH_SPIN, UDM_SETRANGE32, 0, kMaxWidth);
  SendDlgItemMessage(IDC_BORDER_WIDTH_SPIN, UDM_SETPOS32, 0, m_border.width);
  SendDlgItemMessage(IDC_BORDER_SLIDER, TBM_SETRANGEMIN, FALSE, 0);
  SendDlgItemMessage(IDC_BORDER_SLIDER, TBM_SETRANGEMAX, FALSE, kMaxWidth);
  SendDlgItemMessage(IDC_BORDER_SLIDER, TBM_SETTICFREQ, kSliderTicks, 0);
  SendDlgItemMessage(IDC_BORDER_SLIDER, TBM_SETPOS, TRUE, m_border.width);
  m_color.m_color = m_border.color;
  UpdateEnabling();
  UpdateData(FALSE);
  // Runs after UpdateData so that the box ends up with exactly one decimal: a width of 20 shows as
  // 2.0.
  ShowWidth(m_border.width);
  m_bInitialised = TRUE;
  return TRUE;
}

BOOL CFontOutlinePage::OnSetActive() {
  ActivatePreview(true);
  return CFontSheetPage::OnSetActive();
}

BOOL CFontOutlinePage::OnKillActive() { return Check(); }

// Setting the text makes the box send EN_CHANGE, so on the visible page a call here also stores
// the width and refreshes the preview.
void CFontOutlinePage::ShowWidth(int tenths) {
  CString text;
  text.Format("%.1f", tenths / 10.0);
  SetDlgItemText(IDC_BORDER_WIDTH, text);
}

void CFontOutlinePage::UpdateEnabling() {
  const bool on = m_nBorder == 0;
  for (int id : kBorderControls) GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE);
  for (int id : {IDC_BORDER_WIDTH, IDC_BORDER_WIDTH_SPIN, IDC_BORDER_MM, IDC_BORDER_SLIDER}) {
    GetDlgItem(id)->EnableWindow(on);
  }
}

// Reads the controls into m_border.
BOOL CFontOutlinePage::Collect() {
  if (!UpdateData(TRUE)) return FALSE;
  m_border.on = m_nBorder == 0 ? 1 : 0;
  m_border.kind = kWidthGiven;
  m_border.color = m_color.m_color;
  // A width outside the range is stored as the nearest limit, 25 mm as 200, while m_dWidth keeps
  // the typed value for Check.
  const int width = std::clamp(WidthInTenths(m_dWidth), 0, kMaxWidth);
  if (width != m_border.width) {
    m_border.width = static_cast<WORD>(width);
    // Setting a slider's position from code sends no scroll message, so this does not come back
    // through OnPageScroll.
    SendDlgItemMessage(IDC_BORDER_SLIDER, TBM_SETPOS, TRUE, width);
  }
  return TRUE;
}

BOOL CFontOutlinePage::Check() {
  // A hidden page was already checked by OnKillActive when the user left it.
  if (!IsWindowVisible()) return TRUE;
  if (!UpdateData(TRUE)) return FALSE;
  // Tests the typed width and not m_border.width, which Collect has already limited and which
  // would therefore pass.
  const int width = WidthInTenths(m_dWidth);
  if (width >= 0 && width <= kMaxWidth) return TRUE;
  CString format;
  format.LoadString(IDS_BORDER_WIDTH_RANGE);
  CString message;
  message.Format(format, 0.0, kMaxWidth / 10.0);
  AfxMessageBox(message);
  GetDlgItem(IDC_BORDER_WIDTH)->SetFocus();
  return FALSE;
}

void CFontOutlinePage::OnAddBorder() {
  Collect();
  UpdateEnabling();
  InvalidatePreview();
}

void CFontOutlinePage::OnWidthEdit() {
  // Texts set while the page is hidden, as during its set-up, are not the user's typing and are
  // ignored.
  if (!IsWindowVisible()) return;
  // The outline takes whole tenths of a millimetre: a width within its
  // range typed finer shows as the tenths it is taken as, and the box says
  // so.
  const int width = Collect() ? WidthInTenths(m_dWidth) : -1;
  // The two are equal only for a width that was read and lies within range. A failed read gives
  // -1, and 25 mm gives 250 against the stored 200, so neither is reported as rounded to tenths.
  if (width == m_border.width &&
      TellTenthsTaken(GetDlgItem(IDC_BORDER_WIDTH), m_dWidth, width)) {
    m_dWidth = width / 10.0;
  }
  InvalidatePreview();
}

BOOL CFontOutlinePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom != IDC_BORDER_WIDTH_SPIN || header->code != UDN_DELTAPOS) {
    return CFontSheetPage::OnNotify(wParam, lParam, result);
  }
  // The step is applied to the text in the box, not to the spin control's own position, so it
  // follows whatever was typed last: "1.2" and a step of 1 give 12 + 1 = 13, shown as 1.3.
  const int delta = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
  if (delta != 0) {
    CString text;
    GetDlgItemText(IDC_BORDER_WIDTH, text);
    const int current = WidthInTenths(LeadingDouble(text));
    const int width = std::clamp(current + delta, 0, kMaxWidth);
    // At a limit the text is left alone, which avoids a needless change message.
    if (width != current) ShowWidth(width);
  }
  *result = 0;
  return TRUE;
}

void CFontOutlinePage::OnPageScroll(UINT message, UINT, int, CScrollBar* bar) {
  if (message != WM_HSCROLL || bar == nullptr || bar->GetDlgCtrlID() != IDC_BORDER_SLIDER) return;
  // The position is asked of the slider because only some scroll messages carry it.
  const int position = static_cast<int>(SendDlgItemMessage(IDC_BORDER_SLIDER, TBM_GETPOS));
  ShowWidth(std::clamp(position, 0, kMaxWidth));
}

void CFontOutlinePage::OnColor() {
  CPaletteDialog picker(&m_color, this);
  picker.m_color = m_color.m_color;
  // Cancelling leaves the button and the border with their old colour.
  if (picker.DoModal() != IDOK) return;
  m_color.m_color = picker.m_color;
  m_border.color = picker.m_color;
  m_color.Invalidate();
  InvalidatePreview();
}
