#pragma once
// CColorButton: the owner-drawn push button that shows a colour swatch
// (0xFFFFFFFF: no colour, only the button face). Its owner sets the colour
// directly, attaches it to a button of its dialog by id, and opens the
// colour picker when it is clicked. Drawn as a classic push button (the
// visual-styles interface it would use for a themed one is not on this
// system), raised while the pointer is over it.

#include "platform/ui/controlclasses/Button.h"

class CColorButton : public CButton {
  DECLARE_DYNCREATE(CColorButton)

 public:
  COLORREF m_color = 0xFFFFFFFF;
  BOOL m_bHot = FALSE;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();

  DECLARE_MESSAGE_MAP()
};
