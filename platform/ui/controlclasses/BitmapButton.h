#pragma once
// CBitmapButton: an owner-drawn push button that shows one bitmap while up
// and another while pressed (and the up one greyed when disabled).

#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/controlclasses/Button.h"

class CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)

 public:
  // FALSE when the up bitmap is missing; a missing down bitmap shows the
  // up one.
  BOOL LoadBitmaps(UINT upId, UINT downId);
  // Sizes the button to its up bitmap.
  void SizeToContent();

 protected:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  CBitmap m_up;
  CBitmap m_down;
};
