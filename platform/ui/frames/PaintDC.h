#pragma once
// The device contexts of a window: CPaintDC for WM_PAINT (BeginPaint and
// EndPaint), CClientDC for the client area and CWindowDC for the whole
// window at any time.

#include "platform/gdi/devicecontext/DC.h"
#include "platform/ui/window/WinUser.h"

class CWnd;

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
