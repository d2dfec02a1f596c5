#pragma once
// CBackGroundColorPage: the " Set Color " page (template 653) that makes a
// label's background one colour. Merely activating it makes the
// background a solid colour.

#include "app/sheets/background/BackGroundPage.h"
#include "app/sheets/palette/ColorButton.h"

class CBackGroundColorPage : public CBackGroundPage {
 public:
  CBackGroundColorPage();

  BOOL OnSetActive() override;

  CColorButton m_colorButton;

 protected:
  BOOL OnInitDialog() override;
  void OnColor();
  void OnPaint();

  DECLARE_MESSAGE_MAP()
};
