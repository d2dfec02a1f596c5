/*
 * Runs a drop-down colour picker under mouse capture, and holds the grid painter that the palette
 * editor shares. OnInitDialog lays out the grid and button, places the window by its anchor and
 * takes the capture; m_captured records whether the dialog holds it, so the flag must change with
 * every SetCapture and ReleaseCapture. A left release picks a cell through CellAt or cancels.
 * m_palette points into the live current palette, so edits to that palette show at the next paint.
 */
#include "app/sheets/palette/PaletteDialog.h"

#include "app/res/resource.h"
#include "app/sheets/palette/PaletteConfigDlg.h"
#include "platform/ui/frames/PaintDC.h"

BEGIN_MESSAGE_MAP(CPaletteDialog, CDialog)
  ON_WM_PAINT()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONUP()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_PALETTE_BUTTON, &CPaletteDialog::OnPaletteButton)
END_MESSAGE_MAP()

void PaintPaletteGrid(CDC* dc, const CRect& grid, const PaletteEntry* palette, int columns, int rows, int cellWidth,
                      int cellHeight, int marked, COLORREF color) {
  dc->FillSolidRect(&grid, RGB(255, 255, 255));
  CRect frame = grid;
  frame.InflateRect(1, 1);
  CBrush black(RGB(0, 0, 0));
  CBrush white(RGB(255, 255, 255));
  CBrush grey(RGB(0xD0, 0xD0, 0xD0));
  dc->FrameRect(&frame, &black);
  bool markedOne = false;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int index = row * columns + column;
      CRect cell(grid.left + column * cellWidth, grid.top + row * cellHeight, grid.left + (column + 1) * cellWidth,
                 grid.top + (row + 1) * cellHeight);
      dc->FrameRect(&cell, &grey);
      cell.DeflateRect(1, 1);
      const COLORREF cellColor = palette[index].Color();
      // An index in marked takes precedence over the colour. By colour only the first match is
      // marked, since a palette may repeat a colour, as the built-in one does with white.
      const bool mark = marked >= 0 ? index == marked : (color != 0xFFFFFFFF && cellColor == color && !markedOne);
      if (mark) {
        markedOne = true;
        // A 16 x 16 cell has 14 x 14 pixels left inside the grey frame; the white and black frames
        // take that down to 10 x 10 for the colour.
        dc->FrameRect(&cell, &white);
        cell.DeflateRect(1, 1);
        dc->FrameRect(&cell, &black);
        cell.DeflateRect(1, 1);
      }
      dc->FillSolidRect(&cell, cellColor);
    }
  }
}

CPaletteDialog::CPaletteDialog(CWnd* anchor, CWnd* parent) : CDialog(IDD_COLOR_PICKER, parent) {
  if (anchor) anchor->GetWindowRect(&m_anchor);
}

int CPaletteDialog::CellAt(CPoint point) const {
  if (!m_grid.PtInRect(point)) return -1;
  return (point.y - m_grid.top) / m_cellHeight * m_columns + (point.x - m_grid.left) / m_cellWidth;
}

BOOL CPaletteDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_palette = GetUserPalette(&m_columns, &m_rows);
  m_grid = CRect(m_margin, m_margin, m_margin + m_columns * m_cellWidth, m_margin + m_rows * m_cellHeight);
  // The PALETTE button: its bitmaps' size, its right edge a pixel right of
  // the grid's and its top below the grid.
  m_button.SubclassDlgItem(IDC_PALETTE_BUTTON, this);
  m_button.LoadBitmaps(IDB_PALETTE_UP, IDB_PALETTE_DOWN);
  m_button.SizeToContent();
  CRect button;
  m_button.GetWindowRect(&button);
  ScreenToClient(&button);
  button.OffsetRect(m_grid.right + 1 - button.right, m_grid.bottom + m_margin + 1 - button.top);
  m_button.MoveWindow(&button);
  m_buttonRect = button;

  const int width = m_grid.Width() + 2 * m_margin + 2;
  const int height = button.Height() + m_grid.Height() + 3 * m_margin + 2;
  int top = m_anchor.bottom;
  // Opens above the anchor when it would pass the bottom of the screen: a height of 290 below an
  // anchor ending at 900 reaches 1190, too far for a screen 1080 high.
  if (top + height > GetSystemMetrics(SM_CYSCREEN)) top = m_anchor.top - height;
  SetWindowPos(nullptr, m_anchor.left, top, width, height, SWP_NOZORDER);
  SetCapture();
  m_captured = true;
  return TRUE;
}

void CPaletteDialog::OnPaint() {
  CPaintDC dc(this);
  PaintPaletteGrid(&dc, m_grid, m_palette, m_columns, m_rows, m_cellWidth, m_cellHeight, -1, m_color);
}

void CPaletteDialog::OnMouseMove(UINT flags, CPoint point) {
  // Over the PALETTE button the button takes the mouse; elsewhere the
  // picker holds it again.
  if (m_buttonRect.PtInRect(point)) {
    if (m_captured) {
      // While the dialog holds the capture the button gets no mouse messages and could not be
      // pressed.
      ReleaseCapture();
      m_captured = false;
    }
  } else if (!m_captured) {
    SetCapture();
    m_captured = true;
  }
  CDialog::OnMouseMove(flags, point);
}

void CPaletteDialog::OnLButtonUp(UINT, CPoint point) {
  const int cell = CellAt(point);
  if (cell >= 0) {
    // Set only on a hit, so a cancelled picker leaves the caller's colour in m_color.
    m_color = m_palette[cell].Color();
    EndDialog(IDOK);
  } else {
    EndDialog(IDCANCEL);
  }
}

void CPaletteDialog::OnRButtonUp(UINT, CPoint) { EndDialog(IDCANCEL); }

void CPaletteDialog::OnPaletteButton() {
  // The editor needs the mouse for itself, so the capture is given up while it runs and taken
  // again once it closes.
  ReleaseCapture();
  m_captured = false;
  CPaletteConfigDlg editor(this);
  // After Cancel the editor has put the old palette back, so the grid as painted is still right.
  if (editor.DoModal() == IDOK) {
    m_palette = GetUserPalette(&m_columns, &m_rows);
    InvalidateRect(&m_grid, TRUE);
  }
  SetCapture();
  m_captured = true;
}

void CPaletteDialog::OnDestroy() {
  // The handlers that call EndDialog leave the capture in place; it is given back here, and only
  // when still held.
  if (m_captured) ReleaseCapture();
  m_captured = false;
  CDialog::OnDestroy();
}
