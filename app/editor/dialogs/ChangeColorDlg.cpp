/*
 * Shows six background colours as cells and applies the chosen one to the main window at once.
 * Mouse and keyboard both end in ChoosePattern, which records the cell and calls Preview; the
 * profile is written in OnOK alone, so until then a choice lives in the application object.
 */
#include "app/editor/dialogs/ChangeColorDlg.h"

#include <cmath>

#include "app/document/application/LbxApp.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/frame/MainFrm.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/res/resource.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/application/WinApp.h"

BEGIN_MESSAGE_MAP(CChangeColorDlg, CDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CChangeColorDlg::CChangeColorDlg(CWnd* parent) : CDialog(IDD_DISPLAY_COLOR, parent) {}

CRect CChangeColorDlg::CellArea() const {
  CRect area;
  if (CWnd* frame = GetDlgItem(IDC_PREVIEW_AREA)) {
    frame->GetWindowRect(&area);
    ScreenToClient(&area);
  }
  area.DeflateRect(2, 2);
  return area;
}

BOOL CChangeColorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_nPattern = static_cast<int>(CLbxApp::GetCurrent()->GetProfileInt("Config", "ColorPattern", 1));
  // Two rows of three cells.
  m_cellFrame.Take(this, IDC_PREVIEW_AREA,
                   [this](UINT key) { ChoosePattern(ChoiceAfterKey(m_nPattern, 6, 3, 1, key)); });
  const CRect area = CellArea();
  // The 8 and 6 pixels are the margins and gaps of 2. An area 188 wide gives w = 60 and cells at
  // offsets 2, 64 and 126, the last ending at 186, which leaves 2 on the right.
  const int w = RoundHalfAway((area.Width() - 8) / 3.0);
  const int h = RoundHalfAway((area.Height() - 6) / 2.0);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      const int left = area.left + 2 + c * (w + 2);
      const int top = area.top + 2 + r * (h + 2);
      m_cells[3 * r + c] = CRect(left, top, left + w, top + h);
    }
  }
  return TRUE;
}

int CChangeColorDlg::CellAt(CPoint point) const {
  for (int i = 0; i < 6; ++i) {
    if (m_cells[i].PtInRect(point)) return i;
  }
  return -1;
}

void CChangeColorDlg::OnPaint() {
  CPaintDC dc(this);
  CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
  for (int i = 0; i < 6; ++i) {
    CBrush brush(CLbxApp::kViewBackPatterns[i]);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(&m_cells[i]);
    dc.SelectObject(oldBrush);
  }
  // The number comes from the profile, so it may lie outside 0 to 5; then no cell is framed.
  if (m_nPattern >= 0 && m_nPattern < 6) {
    CPen frame(PS_SOLID, 2, RGB(0, 0, 255));
    dc.SelectObject(&frame);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    const CRect& cell = m_cells[m_nPattern];
    dc.Rectangle(cell.left + 2, cell.top + 2, cell.right - 1, cell.bottom - 1);
    dc.SelectObject(oldBrush);
  }
  dc.SelectObject(oldPen);
  if (m_cellFrame.HasKeyboard()) {
    const CRect focus = CellArea();
    dc.DrawFocusRect(&focus);
  }
}

void CChangeColorDlg::Preview(int pattern) {
  // The application's pattern has to change first, because the view loads its colours from the
  // application in LoadViewSettings. OnCancel passes -1 to return to the stored pattern.
  CLbxApp::GetCurrent()->SetColorPattern(pattern);
  CWnd* main = AfxGetMainWnd();
  if (auto* frame = dynamic_cast<CMainFrame*>(main); frame != nullptr && frame->m_pView != nullptr) {
    frame->m_pView->LoadViewSettings();
    frame->m_pView->Invalidate(TRUE);
  }
  if (main != nullptr) main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CChangeColorDlg::ChoosePattern(int cell) {
  // A miss, or the cell already chosen, changes nothing and causes no repaint.
  if (cell < 0 || cell == m_nPattern) return;
  m_nPattern = cell;
  Preview(cell);
  CRect area = CellArea();
  InvalidateRect(&area, TRUE);
}

void CChangeColorDlg::OnLButtonDown(UINT flags, CPoint point) {
  const int cell = CellAt(point);
  if (cell >= 0) {
    ChoosePattern(cell);
    m_cellFrame.TakeKeyboard();
  }
  CDialog::OnLButtonDown(flags, point);
}

void CChangeColorDlg::OnOK() {
  // Preview has already applied the colours, so what remains is to store the number.
  CLbxApp::GetCurrent()->WriteProfileInt("Config", "ColorPattern", m_nPattern);
  EndDialog(IDOK);
}

void CChangeColorDlg::OnCancel() {
  Preview(-1);
  EndDialog(IDCANCEL);
}
