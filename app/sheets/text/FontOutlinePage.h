#pragma once
// CFontOutlinePage: the " Border " page (dialog 665) of the text sheet: the
// outline of the letters on or off, its width (0-20 mm, kept in tenths of a
// millimetre) and its colour. It holds the border words (TEXTSTYLE bytes
// 264-275) while the sheet is open.

#include "app/sheets/palette/ColorButton.h"
#include "app/sheets/text/FontSheetPage.h"
#include "app/sheets/text/TextSheetBlocks.h"

class CFontOutlinePage : public CFontSheetPage {
 public:
  static constexpr int kMaxWidth = 200;  // tenths of a millimetre

  explicit CFontOutlinePage(CFontSheet* sheet);

  // The page's portion of the sheet's records.
  TEXT_BORDER_WORDS m_border;

  // The check at OK and when the page is left: while the page is shown, a
  // width that is no number or lies outside 0-20 mm is refused with a
  // message.
  BOOL Check();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnPageScroll(UINT message, UINT code, int position, CScrollBar* bar) override;

  void OnAddBorder();
  void OnWidthEdit();
  void OnColor();

  DECLARE_MESSAGE_MAP()

 private:
  // FALSE when the width field is no number (after the framework's
  // message); nothing is taken then.
  BOOL Collect();
  void UpdateEnabling();
  void ShowWidth(int tenths);

  double m_dWidth = 0;  // millimetres
  int m_nBorder = 1;    // 0 "Add Border", 1 "Do Not Add Border"
  CColorButton m_color;
};

// Tenths of a millimetre of a width in millimetres, truncated; the small
// addition keeps a typed tenth from falling below itself in binary.
int WidthInTenths(double millimetres);
