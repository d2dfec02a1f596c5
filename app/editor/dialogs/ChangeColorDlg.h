#pragma once
// CChangeColorDlg: Change Display Color (template 686): six colour patterns
// as cells; a click previews one in the main window, OK stores it, Cancel
// brings the stored one back. The cells' frame is a tab stop: the arrow keys
// go from cell to cell, previewing each as a click does.

#include "platform/ui/dialogs/ChoiceFrame.h"
#include "platform/ui/dialogs/Dialog.h"

class CChangeColorDlg : public CDialog {
 public:
  explicit CChangeColorDlg(CWnd* parent = nullptr);

  int m_nPattern = 1;
  CRect m_cells[6];
  // The cell at a client point, or -1.
  int CellAt(CPoint point) const;
  // The pattern of a cell becomes the chosen one and is previewed.
  void ChoosePattern(int cell);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint point);
  // The application's pattern shown in the view and main window.
  void Preview(int pattern);
  CRect CellArea() const;

  // The cells' frame, which has the keyboard for them.
  CChoiceFrame m_cellFrame;

  DECLARE_MESSAGE_MAP()
};
