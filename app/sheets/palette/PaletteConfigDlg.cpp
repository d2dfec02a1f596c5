/*
 * Edits the process-wide current palette in place, with a copy taken at opening as the way back.
 * OnInitDialog sizes the grid and takes that copy; a press then moves m_selected, and OnChange
 * writes a new colour into that cell of the live palette. The handlers only invalidate what
 * changed, and OnPaint redraws it from the live palette. OK therefore has nothing to store, while
 * OnCancel copies m_saved back.
 */
#include "app/sheets/palette/PaletteConfigDlg.h"

#include <algorithm>

#include "app/res/resource.h"
#include "app/sheets/palette/PaletteDialog.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/ui/commondialogs/ColorDialog.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

constexpr int kCell = 16;

}  // namespace

BEGIN_MESSAGE_MAP(CPaletteConfigDlg, CDialog)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_BN_CLICKED(IDC_CHANGE_COLOR, &CPaletteConfigDlg::OnChange)
  ON_BN_CLICKED(IDC_RESTORE_DEFAULTS, &CPaletteConfigDlg::OnRestoreDefaults)
END_MESSAGE_MAP()

CPaletteConfigDlg::CPaletteConfigDlg(CWnd* parent) : CDialog(IDD_EDIT_PALETTE, parent) {}

int CPaletteConfigDlg::CellAt(CPoint point) const {
  if (!m_grid.PtInRect(point)) return -1;
  return (point.x - m_grid.left) / kCell + (point.y - m_grid.top) / kCell * kPaletteColumns;
}

CRect CPaletteConfigDlg::CellRect(int index) const {
  // An index outside the palette yields the whole grid, so invalidating the result still covers
  // whatever changed.
  if (index < 0 || index >= m_count) return m_grid;
  const int column = index % kPaletteColumns;
  const int row = index / kPaletteColumns;
  return CRect(m_grid.left + column * kCell, m_grid.top + row * kCell, m_grid.left + (column + 1) * kCell,
               m_grid.top + (row + 1) * kCell);
}

BOOL CPaletteConfigDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWnd* frame = GetDlgItem(IDC_PALETTE_FRAME);
  CRect old;
  frame->GetWindowRect(&old);
  ScreenToClient(&old);
  // The grid starts a pixel inside the frame, which then surrounds it.
  m_grid = CRect(old.left + 1, old.top + 1, old.left + 1 + kPaletteColumns * kCell, old.top + 1 + kPaletteRows * kCell);
  CRect framed = m_grid;
  framed.InflateRect(1, 1);
  frame->MoveWindow(&framed);
  // How far the dialog must grow, never negative: a 200 x 200 frame becomes 258 x 258 (16 * 16 +
  // 2), so dx and dy are 58. The buttons in the loop then move right by dx, while Change moves
  // down by dy and widens by dx.
  const int dx = std::max(0, framed.Width() - old.Width());
  const int dy = std::max(0, framed.Height() - old.Height());
  if (dx > 0 || dy > 0) {
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width() + dx, window.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
    for (int id : {IDOK, IDCANCEL, static_cast<int>(ID_HELP), IDC_RESTORE_DEFAULTS}) {
      CWnd* control = GetDlgItem(id);
      CRect r;
      control->GetWindowRect(&r);
      ScreenToClient(&r);
      r.OffsetRect(dx, 0);
      control->MoveWindow(&r);
    }
    CWnd* change = GetDlgItem(IDC_CHANGE_COLOR);
    CRect r;
    change->GetWindowRect(&r);
    ScreenToClient(&r);
    r.OffsetRect(0, dy);
    r.right += dx;
    change->MoveWindow(&r);
  }
  m_saved = CurrentPalette();
  return TRUE;
}

void CPaletteConfigDlg::OnPaint() {
  CPaintDC dc(this);
  int columns = 0;
  int rows = 0;
  const PaletteEntry* palette = GetUserPalette(&columns, &rows);
  PaintPaletteGrid(&dc, m_grid, palette, columns, rows, kCell, kCell, m_selected, 0xFFFFFFFF);
}

void CPaletteConfigDlg::OnLButtonDown(UINT flags, CPoint point) {
  const int cell = CellAt(point);
  if (cell >= 0 && cell != m_selected) {
    // The selection mark lies inside its cell, so repainting the old and the new cell is enough.
    // The old rectangle must be taken before m_selected changes.
    const CRect before = CellRect(m_selected);
    const CRect after = CellRect(cell);
    InvalidateRect(&before, TRUE);
    InvalidateRect(&after, TRUE);
    m_selected = cell;
  }
  CDialog::OnLButtonDown(flags, point);
}

void CPaletteConfigDlg::OnLButtonDblClk(UINT, CPoint point) {
  // The point only has to lie in the grid; the cell edited is m_selected, set by the press that
  // began the double click.
  if (CellAt(point) >= 0) OnChange();
}

void CPaletteConfigDlg::OnChange() {
  if (m_selected < 0 || m_selected >= m_count) m_selected = 0;
  PaletteEntry& cell = CurrentPalette()[static_cast<size_t>(m_selected)];
  // A cell marked in its file starts the colour dialog from black.
  CColorDialog dialog(cell.flag ? RGB(0, 0, 0) : cell.Color(), CC_RGBINIT | CC_FULLOPEN, this);
  if (dialog.DoModal() != IDOK) return;
  const COLORREF chosen = dialog.GetColor();
  // Goes through the reference into the live palette. The flag of 0 makes the next colour dialog
  // for this cell start from the chosen colour instead of black.
  cell = PaletteEntry{GetRValue(chosen), GetGValue(chosen), GetBValue(chosen), 0};
  const CRect area = CellRect(m_selected);
  InvalidateRect(&area, TRUE);
}

void CPaletteConfigDlg::OnRestoreDefaults() {
  // m_saved is left alone, so Cancel can still undo this.
  RestoreDefaultPalette();
  InvalidateRect(&m_grid, TRUE);
}

void CPaletteConfigDlg::OnCancel() {
  CurrentPalette() = m_saved;
  CDialog::OnCancel();
}
