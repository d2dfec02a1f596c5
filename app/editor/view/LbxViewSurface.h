#pragma once
// What the drawing library sees of the editing view: its client device
// context prepared with the view's mapping, the mouse capture, the
// invalidation, the frame's active view, the focus and the scroll bars.
// A member of the view; it keeps the window's own names (SetCapture,
// SetFocus, InvalidateRect) apart from the library's.

#include "app/drawlib/view/VwView.h"

class CLbxView;

class CLbxViewSurface : public CVwView {
 public:
  explicit CLbxViewSurface(CLbxView* view) : m_pView(view) {}

  CDC* GetClientDC() override;
  void ReleaseClientDC(CDC* dc) override;
  void OnPrepareDC(CDC* dc) override;
  HWND SetCapture() override;
  BOOL ReleaseCapture() override;
  void InvalidateRect(const RECT* rect, BOOL erase) override;
  void InvalidateRgn(const CRgn* rgn, BOOL erase) override;
  void ActivateView() override;
  void SetFocus() override;
  POINT GetDeviceScrollPosition() override;
  void SendScroll(BOOL vertical, UINT code) override;

  CLbxView* GetLbxView() const { return m_pView; }

 private:
  CLbxView* m_pView;
};
