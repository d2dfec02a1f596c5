/*
 * Places, repaints and switches page controls, tells of adjusted values and fits pictures. The
 * helpers that take a control id look it up on each call and pass over one the page lacks, so
 * pages can hand in ids freely. The rectangle helpers build on ControlRect and therefore answer in
 * the page's client coordinates.
 */
#include "app/sheets/shared/PageSupport.h"

#include "app/res/resource.h"
#include "app/sheets/palette/ColorButton.h"
#include "app/sheets/palette/PaletteDialog.h"
#include "app/sheets/shared/SheetNumbers.h"
#include "platform/base/strings/CodePage.h"
#include "platform/framework/documents/Document.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/controlclasses/BoxNote.h"
#include "platform/ui/dialogs/DataExchange.h"

CRect ControlRect(const CWnd* page, int id) {
  CWnd* control = page->GetDlgItem(id);
  if (control == nullptr) return CRect();
  CRect r;
  control->GetWindowRect(&r);
  page->ScreenToClient(&r);
  return r;
}

CRect PreviewRect(const CWnd* page) {
  CRect r = ControlRect(page, IDC_PREVIEW_AREA);
  r.NormalizeRect();
  r.DeflateRect(1, 1);
  return r;
}

void InvalidateControl(CWnd* page, int id, BOOL erase) {
  const CRect r = ControlRect(page, id);
  // A missing control gives an empty rectangle, and nothing is repainted.
  if (!r.IsRectEmpty()) page->InvalidateRect(&r, erase);
}

void ShowControls(CWnd* page, std::initializer_list<int> ids, BOOL show) {
  for (const int id : ids) {
    if (CWnd* control = page->GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
}

void EnableControls(CWnd* page, std::initializer_list<int> ids, BOOL enable) {
  for (const int id : ids) {
    if (CWnd* control = page->GetDlgItem(id)) control->EnableWindow(enable);
  }
}

BOOL PickColour(CColorButton& button, CWnd* owner) {
  CPaletteDialog picker(&button, owner);
  // The picker works on its own copy of the colour, so leaving it without OK keeps the button as
  // it was.
  picker.m_color = button.m_color;
  if (picker.DoModal() != IDOK) return FALSE;
  button.m_color = picker.m_color;
  button.Invalidate(TRUE);
  return TRUE;
}

namespace {

CString ValueAdjustedMessage() {
  return AfxLoadStringOr(IDS_VALUE_ADJUSTED, "An incorrect value was set. The value has been automatically adjusted.");
}

}  // namespace

void TellValueAdjusted() { AfxMessageBox(ValueAdjustedMessage(), MB_OK); }

void TellValueAdjustedAtBox(CWnd* box) {
  if (box != nullptr) TellAtBox(box->m_hWnd, AnsiToWide(ValueAdjustedMessage().GetString()));
}

bool TellTenthsTaken(CWnd* box, double typed, int tenths) {
  if (box == nullptr || IsTenths(typed, tenths)) return false;
  // The box is put right before the note opens: 0.75 taken as 7 tenths then reads 0.7.
  box->SetWindowText(Formatted("%.1f", tenths / 10.0));
  TellValueAdjustedAtBox(box);
  return true;
}

CRect FitPicture(const CRect& area, int w, int h) {
  const int a = area.Width();
  const int b = area.Height();
  int cx = w;
  int cy = h;
  if (w > 0 && h > 0 && (w > a || h > b)) {
    // The smaller ratio limits: 400 x 300 in an area of 200 x 200 gives 0.5 against 0.67, so the
    // width becomes 200, the height 150, and the top lies 25 below the area's.
    if (static_cast<double>(a) / w <= static_cast<double>(b) / h) {
      cx = a;
      cy = static_cast<int>(static_cast<double>(h) * a / w + 0.5);
    } else {
      cy = b;
      cx = static_cast<int>(static_cast<double>(w) * b / h + 0.5);
    }
  }
  const int left = area.left + (a - cx) / 2;
  const int top = area.top + (b - cy) / 2;
  return CRect(left, top, left + cx, top + cy);
}
