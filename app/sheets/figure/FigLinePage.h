#pragma once
// CFigLinePage: the " Lines " page (template 669) of the figure sheet: the
// line type, colour and width of the selected figures with a sample line.
// A field the parts disagree on starts undefined (type -1, an empty width,
// colour -1) and is not written back unless the user sets it.

#include "app/sheets/palette/ColorButton.h"
#include "app/sheets/figure/FigAttrMerger.h"
#include "app/sheets/figure/PenStyleComboBox.h"
#include "platform/ui/dialogs/PropertyPage.h"

class CFigPaintPage;

class CFigLinePage : public CPropertyPage {
 public:
  CFigLinePage();

  // Validates and delivers the pen; FALSE (after the message) to refuse.
  BOOL GetPen(FIG_DEFINED* defined, FIG_PEN* pen);

  // The width in millimetres (empty: undefined), and the width as the
  // sheet handed it in, which stands for the parts' own widths (shown
  // rounded to 0.1 mm) and is not written back unless it is changed.
  CString m_strWidth;
  CString m_strWidthGiven;
  // The line type, the FIG_PEN style (-1 undefined).
  int m_nType = -1;
  // The colour is the button's (-1 undefined).
  CColorButton m_colorButton;
  // The page that draws its preview with this page's pen, told when this
  // page is left.
  CFigPaintPage* m_pHandOver = nullptr;

  BOOL OnKillActive() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnTypeChange();
  void OnWidthChange();
  void OnWidthSpin(NMHDR* header, LRESULT* result);
  void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  void OnColor();
  void OnPaint();
  void UpdateVisibility();
  void MoveWidthControls(int tenths);

  CPenStyleComboBox m_typeList;

  DECLARE_MESSAGE_MAP()
};
