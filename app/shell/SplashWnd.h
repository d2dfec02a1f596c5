#pragma once
// CSplashWnd: the picture shown while the program starts (bitmap 260), for
// 1500 ms or until the first key or click anywhere in the program. When it
// hides it posts the application's command after the splash to the main
// window. One at a time; it deletes itself with its window.

#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/frames/Wnd.h"

class CSplashWnd : public CWnd {
 public:
  static constexpr UINT kBitmapId = 260;
  static constexpr UINT kShowMilliseconds = 1500;

  static void EnableSplashScreen(BOOL enable);
  // Shows the splash owned by `parent` when it is enabled and none exists.
  static void ShowSplashScreen(CWnd* parent);
  // TRUE (the message is used up) for a key press or mouse click while the
  // splash is shown; the splash hides then.
  static BOOL PreTranslateAppMessage(MSG* msg);
  static CSplashWnd* Current() { return c_pSplashWnd; }
  void HideSplashScreen();

 protected:
  CSplashWnd() = default;
  ~CSplashWnd() override;
  using CWnd::Create;
  BOOL Create(CWnd* parent);
  void PostNcDestroy() override;
  int OnCreate(LPCREATESTRUCT cs);
  void OnPaint();
  void OnTimer(UINT_PTR id);

  CBitmap m_bitmap;
  static BOOL c_bShowSplashWnd;
  static CSplashWnd* c_pSplashWnd;

  DECLARE_MESSAGE_MAP()
};
