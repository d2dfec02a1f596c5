/*
 * Runs a self-owned splash window through one static pointer. ShowSplashScreen creates it if
 * enabled; the timer, or a key or click passed to PreTranslateAppMessage, ends it through
 * HideSplashScreen, which destroys the window, then repaints the main window and posts the
 * follow-up command. Destroying the window leads to PostNcDestroy, which deletes the object, and
 * the destructor clears the pointer so that later messages pass through untouched.
 */
#include "app/shell/SplashWnd.h"

#include "app/shell/ShellApp.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/ui/resources/BitmapResources.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/window/StandardCursor.h"
#include "platform/ui/application/WinApp.h"

BOOL CSplashWnd::c_bShowSplashWnd = FALSE;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd::~CSplashWnd() {
  if (c_pSplashWnd == this) c_pSplashWnd = nullptr;
}

void CSplashWnd::EnableSplashScreen(BOOL enable) { c_bShowSplashWnd = enable; }

void CSplashWnd::ShowSplashScreen(CWnd* parent) {
  if (!c_bShowSplashWnd || c_pSplashWnd != nullptr) return;
  c_pSplashWnd = new CSplashWnd;
  if (!c_pSplashWnd->Create(parent)) {
    delete c_pSplashWnd;
    c_pSplashWnd = nullptr;
    return;
  }
  // A picture only: it shows without taking the activation from the
  // program's windows. (An active splash would own the message boxes of
  // start-up, and take them with it when it goes.)
  c_pSplashWnd->ShowWindow(SW_SHOWNOACTIVATE);
  c_pSplashWnd->UpdateWindow();
}

BOOL CSplashWnd::PreTranslateAppMessage(MSG* msg) {
  if (c_pSplashWnd == nullptr || msg == nullptr) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      c_pSplashWnd->HideSplashScreen();
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CSplashWnd::Create(CWnd* parent) {
  if (!AfxLoadBitmap(m_bitmap, kBitmapId)) return FALSE;
  BITMAP info{};
  m_bitmap.GetBitmap(&info);
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
  return CreateEx(0, cls, nullptr, WS_POPUP, CRect(0, 0, info.bmWidth, info.bmHeight), parent, 0);
}

int CSplashWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CenterWindow();
  SetTimer(1, kShowMilliseconds);
  return 0;
}

void CSplashWnd::OnPaint() {
  CPaintDC dc(this);
  CDC memory;
  if (!memory.CreateCompatibleDC(&dc)) return;
  BITMAP info{};
  m_bitmap.GetBitmap(&info);
  CBitmap* old = memory.SelectObject(&m_bitmap);
  dc.BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
  // The bitmap has to leave the memory DC, since GDI cannot delete one that is still selected.
  memory.SelectObject(old);
}

void CSplashWnd::OnTimer(UINT_PTR) { HideSplashScreen(); }

void CSplashWnd::HideSplashScreen() {
  // This deletes the object through PostNcDestroy, so nothing below may touch a member; it works
  // with locals and the application object only.
  DestroyWindow();
  CWinApp* app = AfxGetApp();
  CWnd* main = app != nullptr ? app->m_pMainWnd : nullptr;
  if (main == nullptr || !::IsWindow(main->m_hWnd)) return;
  // Paints the area the splash covered now, before the posted command can run.
  main->UpdateWindow();
  CLbxShellApp* shell = CLbxShellApp::Get();
  if (shell != nullptr && shell->m_nCommandAfterSplash != 0) {
    // Posted, not sent, so the command runs from the message loop after this call has returned.
    main->PostMessage(WM_COMMAND, shell->m_nCommandAfterSplash, 0);
  }
}

void CSplashWnd::PostNcDestroy() { delete this; }
