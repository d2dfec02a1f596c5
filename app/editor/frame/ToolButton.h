#pragma once
// CToolButton: an owner-drawn push button of a bar or dialog, painted from
// an image list of five pictures, one per state: 0 normal, 1 hot (the
// pointer over it), 2 pressed, 3 latched (a chosen tool, a style that is
// on) and 4 disabled.

#include "platform/ui/controlclasses/Button.h"
#include "platform/ui/controlclasses/ImageList.h"

class CToolButton : public CButton {
  DECLARE_DYNCREATE(CToolButton)

 public:
  enum State { kNormal = 0, kHot = 1, kPressed = 2, kLatched = 3, kDisabled = 4 };

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // The state from the draw-item record (a latched button stays latched).
  virtual void UpdateState(const DRAWITEMSTRUCT* dis);

  BOOL m_bHover = FALSE;
  int m_nState = kNormal;
  CImageList m_images;

 protected:
  // The picture of the present state, drawn on the button face.
  void DrawImage(HDC hdc, const RECT& item);
  // The keyboard's mark, a dotted frame inside the edge, on the button of
  // a dialog that has the focus (a bar's buttons are worked with the
  // mouse and show none).
  static void DrawFocusMark(const DRAWITEMSTRUCT* dis);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();

  DECLARE_MESSAGE_MAP()
};
