#pragma once
// CPaletteConfigDlg: the Edit Palette dialog (681). The user picks a cell
// and changes its colour with the colour dialog (Change, or a double
// click), or restores the default palette. Edits go straight into the
// current palette; Cancel puts back the palette as it was when the dialog
// opened. Nothing is saved here: the palette is written at exit.

#include "app/sheets/palette/UserPalette.h"
#include "platform/ui/dialogs/Dialog.h"

class CPaletteConfigDlg : public CDialog {
 public:
  explicit CPaletteConfigDlg(CWnd* parent = nullptr);

  int GetSelectedCell() const { return m_selected; }
  CRect GridRect() const { return m_grid; }
  // The cell at a client point, or -1.
  int CellAt(CPoint point) const;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnChange();
  void OnRestoreDefaults();
  CRect CellRect(int index) const;

  int m_selected = 0;
  int m_count = kPaletteCells;
  CRect m_grid;
  Palette m_saved{};

  DECLARE_MESSAGE_MAP()
};
