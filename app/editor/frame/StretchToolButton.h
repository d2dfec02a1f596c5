#pragma once
// CStretchToolButton: a tool button wider than its pictures. The picture's
// left and right margins keep their size at the button's edges, its middle
// is repeated between them, and the button's text is drawn after the left
// margin.

#include "app/editor/frame/ToolButton.h"

class CStretchToolButton : public CToolButton {
  DECLARE_DYNCREATE(CStretchToolButton)

 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  int m_nLeftMargin = 0;
  int m_nRightMargin = 0;
};
