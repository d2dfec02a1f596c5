#pragma once
// CPaletteDialog: the colour picker that drops down from a colour button
// (dialog 680): the 16 x 16 cells of the user palette, the caller's colour
// marked, and the PALETTE button that opens the Edit Palette dialog. It
// holds the mouse capture, so a release anywhere ends it: on a cell with
// that cell's colour (IDOK), anywhere else or with the right button
// without one (IDCANCEL).

#include "app/sheets/palette/UserPalette.h"
#include "platform/ui/controlclasses/BitmapButton.h"
#include "platform/ui/dialogs/Dialog.h"

class CPaletteDialog : public CDialog {
 public:
  // The anchor is the window the picker drops down from (its screen
  // rectangle is taken now).
  explicit CPaletteDialog(CWnd* anchor, CWnd* parent = nullptr);

  // In: the caller's colour (0xFFFFFFFF: none). Out: the colour picked.
  COLORREF m_color = 0xFFFFFFFF;

  // The grid in client pixels, and the cell at a client point (-1 outside).
  CRect GridRect() const { return m_grid; }
  int CellAt(CPoint point) const;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint();
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnPaletteButton();
  void OnDestroy();

  CRect m_anchor;
  int m_cellWidth = 16;
  int m_cellHeight = 16;
  int m_margin = 4;
  PaletteEntry* m_palette = nullptr;
  int m_columns = kPaletteColumns;
  int m_rows = kPaletteRows;
  CRect m_grid;
  CBitmapButton m_button;
  CRect m_buttonRect;
  bool m_captured = false;

  DECLARE_MESSAGE_MAP()
};

// Paints a palette grid: white under it, a black frame around it, each cell
// framed in light grey and filled with its colour; the cell `marked` (or,
// with -1, the first cell of colour `color`) gets a white and a black frame
// inside the grey one.
void PaintPaletteGrid(CDC* dc, const CRect& grid, const PaletteEntry* palette, int columns, int rows, int cellWidth,
                      int cellHeight, int marked, COLORREF color);
