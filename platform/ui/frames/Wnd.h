#pragma once
// CWnd: a window object of the framework. It attaches to an HWND (creating
// it, or subclassing one that exists), routes the window's messages through
// its message map and offers the window calls as members. Text is in the
// ANSI code page, as the application's TCHAR is char.

#include "platform/framework/types/Rect.h"
#include "platform/framework/types/String.h"
#include "platform/framework/core/CmdTarget.h"
#include "platform/ui/frames/MessageMap.h"
#include "platform/ui/window/WinUser.h"

class CDataExchange;
class CFrameWnd;
class CMenu;
class CScrollBar;
struct TOOLINFOA;

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  CWnd() = default;
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object of a window: the attached one, or a temporary wrapper that
  // lives as long as the window.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);
  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Routes an existing window's messages through this object.
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      LPVOID param = nullptr);
  // A Create that fails has ended the object with PostNcDestroy, whether
  // its window was never made or was destroyed while being created: an
  // object that lives as long as its window (a frame, a view) is gone.
  virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT idOrMenu, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();
  // Lets a class change the creation record (class, styles, place) before
  // its window is made.
  virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);

  // The tree.
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  CWnd* GetTopLevelParent() const;
  // The nearest frame window among the parents, or null.
  CFrameWnd* GetParentFrame() const;
  // The frame of a top-level window: itself when it is a frame, else its
  // parent frame.
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetDlgItem(int id) const;
  void GetDlgItem(int id, HWND* out) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  BOOL IsChild(const CWnd* wnd) const;
  CWnd* GetWindow(UINT cmd) const;
  CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;

  // Text.
  void SetWindowText(LPCTSTR text);
  int GetWindowText(LPTSTR buffer, int maxChars) const;
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, LPCTSTR text);
  int GetDlgItemText(int id, LPTSTR buffer, int maxChars) const;
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);
  int GetCheckedRadioButton(int firstId, int lastId) const;
  LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // State and placement.
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT pt) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT pt) const;
  void ScreenToClient(LPRECT rect) const;
  void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const;
  void MapWindowPoints(CWnd* to, LPRECT rect) const;
  void CenterWindow(CWnd* alternateOwner = nullptr);
  BOOL IsIconic() const;

  // Painting.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void InvalidateRgn(HRGN region, BOOL erase = TRUE);
  void ValidateRect(LPCRECT rect);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE);

  // Input.
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // Scroll bars.
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
  int GetScrollPos(int bar) const;
  void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
  void GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const;
  BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL) const;
  void ShowScrollBar(UINT bar, BOOL show = TRUE);

  // Messages.
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // Sends the message to every child (and, when deep, their children), to
  // windows with objects only when onlyPermanent is set.
  void SendMessageToDescendants(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE,
                                BOOL onlyPermanent = FALSE) const;
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* menu);
  HFONT GetFont() const;
  void SetFont(HFONT font, BOOL redraw = TRUE);

  // Dialog data.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  // Enables and checks the controls of this window through the update
  // handlers of the target.
  void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);

  // Message processing.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Tool tips: the tool at a point of the client area. The base finds the
  // visible child control there and makes it the tool (TTF_IDISHWND, its
  // text asked for when the tip shows); answers the control's id, or -1
  // where there is none.
  virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* info) const;
  // A parent passes owner-draw and notification messages of a control to the
  // control's own object first.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The current message, handled the default way.
  LRESULT Default();
  // The message the framework is handling on this thread.
  static const MSG* GetCurrentMessage();
  // Walks a message up to the frame's PreTranslateMessage (not before the
  // dialog manager of a dialog).
  static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
  // Makes the modal loops of dialogs, sheets and common dialogs hand every
  // message to the PreTranslateMessage of its window and those above it
  // before their dialog manager sees it.
  static void PreTranslateInModalLoops();

 protected:
  virtual void DoDataExchange(CDataExchange* dx);
  virtual void PostNcDestroy();
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // How WM_INITDIALOG reaches CDialog::OnInitDialog.
  virtual BOOL HandleInitDialog(WPARAM wParam, LPARAM lParam, LRESULT* result);

  // Default handlers of the ON_WM_ entries.
  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  void OnNcDestroy();
  void OnClose();
  void OnPaint();
  void OnNcPaint();
  void OnTimer(UINT_PTR id);
  void OnSize(UINT type, int cx, int cy);
  void OnMove(int x, int y);
  void OnMoving(UINT side, LPRECT rect);
  void OnWindowPosChanged(WINDOWPOS* pos);
  void OnExitSizeMove();
  void OnMouseMove(UINT flags, CPoint pt);
  void OnLButtonDown(UINT flags, CPoint pt);
  void OnLButtonUp(UINT flags, CPoint pt);
  void OnLButtonDblClk(UINT flags, CPoint pt);
  void OnRButtonDown(UINT flags, CPoint pt);
  void OnRButtonUp(UINT flags, CPoint pt);
  void OnRButtonDblClk(UINT flags, CPoint pt);
  void OnMButtonDown(UINT flags, CPoint pt);
  void OnMButtonUp(UINT flags, CPoint pt);
  void OnNcLButtonDown(UINT hitTest, CPoint pt);
  void OnMouseLeave();
  BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnContextMenu(CWnd* wnd, CPoint pt);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnCaptureChanged(CWnd* wnd);
  void OnEnable(BOOL enable);
  void OnShowWindow(BOOL show, UINT status);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnActivateApp(BOOL active, DWORD threadId);
  void OnSysColorChange();
  void OnFontChange();
  LRESULT OnThemeChanged();
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  BOOL OnEraseBkgnd(CDC* dc);
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
  BOOL OnHelpInfo(HELPINFO* info);
  UINT OnGetDlgCode();
  void OnParentNotify(UINT message, LPARAM lParam);
  void OnInitMenu(CMenu* menu);
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);

  WNDPROC m_pfnSuper = nullptr;

  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend void AfxHookWindowCreate(CWnd*);

  DECLARE_MESSAGE_MAP()

 private:
  bool m_temporary = false;
};

// A window class of these properties (made on first use) for
// PreCreateWindow; its name, valid for the life of the thread.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);

// The window procedure of every window a CWnd is attached to.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Attaches the object to the next window this thread creates, before that
// window's first message.
void AfxHookWindowCreate(CWnd* wnd);
// Whether the object was attached to a window since the hook was set.
bool AfxUnhookWindowCreate();
