#pragma once
// What the drawing library needs of the editing view it serves: a device
// context of the view's client area that the view prepares with its mapping
// (logical units of 0.1 mm on a page centred on the origin), mouse capture
// and invalidation. The editing view implements it; the library never sees
// the window itself, so parts and the event sink run the same against a
// real view or a view of a test.

#include "platform/base/types/WinTypes.h"

class CDC;
class CRgn;

class CVwView {
 public:
  virtual ~CVwView() = default;

  // A device context of the client area, not yet prepared; given back with
  // ReleaseClientDC.
  virtual CDC* GetClientDC() = 0;
  virtual void ReleaseClientDC(CDC* dc) = 0;
  // The view's own preparation for the screen (no print information): the
  // mapping mode, extents and origins that make logical units apply.
  virtual void OnPrepareDC(CDC* dc) = 0;

  // Takes the mouse capture; answers the window that had it before, or null.
  virtual HWND SetCapture() = 0;
  virtual BOOL ReleaseCapture() = 0;

  // Device coordinates of the client area; a null rectangle is all of it.
  virtual void InvalidateRect(const RECT* rect, BOOL erase) = 0;
  virtual void InvalidateRgn(const CRgn* rgn, BOOL erase) = 0;

  // What the tools ask of the window beyond drawing; a view without a
  // frame, focus or scroll bars keeps the defaults.
  // Makes the view its frame's active view (after in-place editing ends).
  virtual void ActivateView() {}
  virtual void SetFocus() {}
  // The scroll position in device pixels.
  virtual POINT GetDeviceScrollPosition() { return POINT{0, 0}; }
  // Sends the view WM_VSCROLL (vertical) or WM_HSCROLL with the code.
  virtual void SendScroll(BOOL vertical, UINT code) { (void)vertical, (void)code; }
};
