#pragma once
// CDibStyle: the "  Frame  " page (template 660): a border of a colour and
// a width (0-20 mm) round the picture, previewed at its true width.

#include "app/sheets/palette/ColorButton.h"
#include "app/sheets/picture/DibPage.h"

class CDibStyle : public CDibPage {
 public:
  CDibStyle();

  BOOL OnKillActive() override;

  double m_dWidth = 0.0;
  CColorButton m_colorButton;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnAddFrame();
  void OnWidthChange();
  void OnWidthSpin(NMHDR* header, LRESULT* result);
  void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  void OnColor();
  void OnPaint();
  void ShowFrameControls();

  DECLARE_MESSAGE_MAP()
};
