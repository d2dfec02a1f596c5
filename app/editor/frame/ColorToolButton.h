#pragma once
// CColorToolButton: a tool button that shows a colour in a rectangle of its
// picture (the sub bar's text colour).

#include "app/editor/frame/ToolButton.h"

class CColorToolButton : public CToolButton {
  DECLARE_DYNCREATE(CColorToolButton)

 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  // In button client coordinates; empty: no colour shown.
  CRect m_colorRect;
  COLORREF m_color = 0;
};
