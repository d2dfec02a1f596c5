/*
 * Builds the rows of a message map. Each entry macro expands to a braced row of message,
 * notification code, first id, last id and thunk, ending in its own comma, so entries are written
 * one after another without separators. The thunk body unpacks the raw fields of call_ into the
 * typed arguments a handler expects and calls that handler on self_. Messages that need an answer
 * store it in call_.result, which is separate from the TRUE or FALSE that the thunk itself
 * returns.
 */
#pragma once
// The window messages and control notifications of message maps; the map
// itself and the command entries are the framework's (MessageMap.h there).

#include "platform/framework/core/MessageMap.h"
#include "platform/framework/types/Point.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/ui/window/WinUser.h"

// Declarations are enough here because the macros are only text. A source file whose map uses an
// entry calling CWnd::FromHandle or CMenu::FromHandle needs the full class where the map is
// expanded.
class CWnd;
class CScrollBar;
class CMenu;

// Control notifications sent as WM_COMMAND.
#define ON_CONTROL(code, nId, memberFxn)                                             \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(nId), static_cast<UINT>(nId), \
   AFX_THUNK((self_->*(memberFxn))(); return TRUE;)},
// One handler serves several controls, so it is given the id that sent the notification. Both ends
// belong to the range: ON_CONTROL writes the same id as first and last to match a single control.
#define ON_CONTROL_RANGE(code, nId, nIdLast, memberFxn)                                   \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(nId), static_cast<UINT>(nIdLast), \
   AFX_THUNK((self_->*(memberFxn))(call_.id); return TRUE;)},
// The notification macros from here on only fill in the code of ON_CONTROL, so their handlers take
// no arguments and return nothing the thunk looks at.
#define ON_BN_CLICKED(nId, memberFxn) ON_CONTROL(BN_CLICKED, nId, memberFxn)
#define ON_BN_DOUBLECLICKED(nId, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, nId, memberFxn)
#define ON_BN_SETFOCUS(nId, memberFxn) ON_CONTROL(BN_SETFOCUS, nId, memberFxn)
#define ON_BN_KILLFOCUS(nId, memberFxn) ON_CONTROL(BN_KILLFOCUS, nId, memberFxn)
#define ON_EN_CHANGE(nId, memberFxn) ON_CONTROL(EN_CHANGE, nId, memberFxn)
#define ON_EN_UPDATE(nId, memberFxn) ON_CONTROL(EN_UPDATE, nId, memberFxn)
#define ON_EN_SETFOCUS(nId, memberFxn) ON_CONTROL(EN_SETFOCUS, nId, memberFxn)
#define ON_EN_KILLFOCUS(nId, memberFxn) ON_CONTROL(EN_KILLFOCUS, nId, memberFxn)
#define ON_EN_MAXTEXT(nId, memberFxn) ON_CONTROL(EN_MAXTEXT, nId, memberFxn)
#define ON_CBN_SELCHANGE(nId, memberFxn) ON_CONTROL(CBN_SELCHANGE, nId, memberFxn)
#define ON_CBN_SELENDOK(nId, memberFxn) ON_CONTROL(CBN_SELENDOK, nId, memberFxn)
#define ON_CBN_SELENDCANCEL(nId, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, nId, memberFxn)
#define ON_CBN_DROPDOWN(nId, memberFxn) ON_CONTROL(CBN_DROPDOWN, nId, memberFxn)
#define ON_CBN_CLOSEUP(nId, memberFxn) ON_CONTROL(CBN_CLOSEUP, nId, memberFxn)
#define ON_CBN_EDITCHANGE(nId, memberFxn) ON_CONTROL(CBN_EDITCHANGE, nId, memberFxn)
#define ON_CBN_EDITUPDATE(nId, memberFxn) ON_CONTROL(CBN_EDITUPDATE, nId, memberFxn)
#define ON_CBN_KILLFOCUS(nId, memberFxn) ON_CONTROL(CBN_KILLFOCUS, nId, memberFxn)
#define ON_CBN_SETFOCUS(nId, memberFxn) ON_CONTROL(CBN_SETFOCUS, nId, memberFxn)
#define ON_LBN_SELCHANGE(nId, memberFxn) ON_CONTROL(LBN_SELCHANGE, nId, memberFxn)
#define ON_LBN_DBLCLK(nId, memberFxn) ON_CONTROL(LBN_DBLCLK, nId, memberFxn)
// Codes repeat between kinds of control: STN_CLICKED and BN_CLICKED are both 0, and LBN_SELCHANGE
// and CBN_SELCHANGE are both 1. An entry therefore tells controls apart by id, not by kind, and
// ids must be unique within a window.
#define ON_STN_CLICKED(nId, memberFxn) ON_CONTROL(STN_CLICKED, nId, memberFxn)

// Notifications sent as WM_NOTIFY.
#define ON_NOTIFY(code, nId, memberFxn)                                             \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(nId), static_cast<UINT>(nId), \
   AFX_THUNK((self_->*(memberFxn))(static_cast<NMHDR*>(call_.extra), &call_.result); return TRUE;)},
// The handler answers the control by writing through the result pointer. Its own return value is
// dropped and the thunk returns TRUE.
#define ON_NOTIFY_RANGE(code, nId, nIdLast, memberFxn)                                   \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(nId), static_cast<UINT>(nIdLast), \
   AFX_THUNK((self_->*(memberFxn))(call_.id, static_cast<NMHDR*>(call_.extra), &call_.result); return TRUE;)},
// Here the handler's return value is what the thunk returns, so the handler itself decides whether
// the notification counts as handled; the result pointer still carries the answer to the control.
#define ON_NOTIFY_EX(code, nId, memberFxn)                                          \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(nId), static_cast<UINT>(nId), \
   AFX_THUNK(return (self_->*(memberFxn))(call_.id, static_cast<NMHDR*>(call_.extra), &call_.result);)},

// Any message, and messages registered at run time.
#define ON_MESSAGE(message, memberFxn) \
  {static_cast<UINT>(message), 0, 0, 0,  \
   AFX_THUNK(call_.result = (self_->*(memberFxn))(call_.wParam, call_.lParam); return TRUE;)},
// The row copies the number held by the variable when the map's rows are built, so the message
// must be registered before that. A later change of the variable is not seen.
#define ON_REGISTERED_MESSAGE(messageVariable, memberFxn) ON_MESSAGE(messageVariable, memberFxn)

// Window messages with the framework's handler signatures.
#define AFX_WM(message, ...) {message, 0, 0, 0, AFX_THUNK(__VA_ARGS__)},
// GET_X_LPARAM and GET_Y_LPARAM keep the sign, which matters while the mouse is captured and
// leaves the window: a low word of 0xFFFB becomes -5, where LOWORD would give 65531.
#define AFX_MOUSE(message, handler) \
  AFX_WM(message, self_->handler(static_cast<UINT>(call_.wParam), CPoint(GET_X_LPARAM(call_.lParam), GET_Y_LPARAM(call_.lParam))); return TRUE;)
// The low word of lParam is the repeat count and the high word the key flags: 0x001E0001 gives a
// count of 1 and flags of 0x001E.
#define AFX_KEY(message, handler)                                                              \
  AFX_WM(message, self_->handler(static_cast<UINT>(call_.wParam), LOWORD(static_cast<DWORD>(call_.lParam)), \
                                 HIWORD(static_cast<DWORD>(call_.lParam)));                    \
         return TRUE;)

// The return value of OnCreate becomes the message result; by the Windows convention, -1 makes the
// creation of the window fail.
#define ON_WM_CREATE() \
  AFX_WM(WM_CREATE, call_.result = self_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call_.lParam)); return TRUE;)
#define ON_WM_DESTROY() AFX_WM(WM_DESTROY, self_->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() AFX_WM(WM_NCDESTROY, self_->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() AFX_WM(WM_CLOSE, self_->OnClose(); return TRUE;)
#define ON_WM_PAINT() AFX_WM(WM_PAINT, self_->OnPaint(); return TRUE;)
#define ON_WM_NCPAINT() AFX_WM(WM_NCPAINT, self_->OnNcPaint(); return TRUE;)
#define ON_WM_TIMER() AFX_WM(WM_TIMER, self_->OnTimer(static_cast<UINT_PTR>(call_.wParam)); return TRUE;)
// Client sizes are never negative, so the unsigned words serve: an lParam of 0x01E00280 gives a
// width of 640 and a height of 480.
#define ON_WM_SIZE()                                                                        \
  AFX_WM(WM_SIZE, self_->OnSize(static_cast<UINT>(call_.wParam), LOWORD(static_cast<DWORD>(call_.lParam)), \
                                HIWORD(static_cast<DWORD>(call_.lParam)));                  \
         return TRUE;)
// Unlike a size, a position can be negative, for instance on a monitor left of the primary one, so
// the signed macros are needed: 0xFFF6 is -10.
#define ON_WM_MOVE() \
  AFX_WM(WM_MOVE, self_->OnMove(GET_X_LPARAM(call_.lParam), GET_Y_LPARAM(call_.lParam)); return TRUE;)
// OnMoving gets the rectangle of the drag itself, not a copy, so writing to it changes where the
// window goes.
#define ON_WM_MOVING() \
  AFX_WM(WM_MOVING, self_->OnMoving(static_cast<UINT>(call_.wParam), reinterpret_cast<LPRECT>(call_.lParam)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() \
  AFX_WM(WM_WINDOWPOSCHANGED, self_->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(call_.lParam)); return TRUE;)
#define ON_WM_EXITSIZEMOVE() AFX_WM(WM_EXITSIZEMOVE, self_->OnExitSizeMove(); return TRUE;)
#define ON_WM_MOUSEMOVE() AFX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE(WM_MBUTTONUP, OnMButtonUp)
// The first argument is a hit-test code here, not the key flags of the client-area messages, and
// the point is in screen coordinates.
#define ON_WM_NCLBUTTONDOWN() AFX_MOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_MOUSELEAVE() AFX_WM(WM_MOUSELEAVE, self_->OnMouseLeave(); return TRUE;)
// The distance is the signed high word of wParam. Without the cast to short, one notch towards the
// user, 0xFF88, would arrive as 65416 instead of -120. The point is in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                                   \
  AFX_WM(WM_MOUSEWHEEL,                                                                                      \
         call_.result = self_->OnMouseWheel(LOWORD(static_cast<DWORD>(call_.wParam)),                       \
                                            static_cast<short>(HIWORD(static_cast<DWORD>(call_.wParam))),    \
                                            CPoint(GET_X_LPARAM(call_.lParam), GET_Y_LPARAM(call_.lParam)));                                           \
         return TRUE;)
#define ON_WM_KEYDOWN() AFX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN() AFX_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
// The first argument is a character code here, while the key messages above pass a virtual-key
// code.
#define ON_WM_CHAR() AFX_KEY(WM_CHAR, OnChar)
// The low word of wParam is the scroll code and the high word the thumb position, which thus spans
// 0 to 65535 and matters only for the thumb codes. The lParam is null when the window's own bar
// sends the message. The reinterpret_cast compiles even where CScrollBar is only declared, and
// takes the CWnd pointer as it is, with no check or adjustment.
#define ON_WM_HSCROLL()                                                                                      \
  AFX_WM(WM_HSCROLL,                                                                                         \
         self_->OnHScroll(LOWORD(static_cast<DWORD>(call_.wParam)), HIWORD(static_cast<DWORD>(call_.wParam)), \
                          reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(call_.lParam)))); \
         return TRUE;)
#define ON_WM_VSCROLL()                                                                                      \
  AFX_WM(WM_VSCROLL,                                                                                         \
         self_->OnVScroll(LOWORD(static_cast<DWORD>(call_.wParam)), HIWORD(static_cast<DWORD>(call_.wParam)), \
                          reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(call_.lParam)))); \
         return TRUE;)
// A menu asked for from the keyboard arrives with an lParam of -1, which the signed macros turn
// into the point (-1, -1); the handler must then choose a place itself.
#define ON_WM_CONTEXTMENU() \
  AFX_WM(WM_CONTEXTMENU, self_->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(call_.wParam)), CPoint(GET_X_LPARAM(call_.lParam), GET_Y_LPARAM(call_.lParam))); return TRUE;)
// The low word of lParam is the hit-test code and the high word the mouse message behind it. A
// result of TRUE tells Windows that the cursor is settled.
#define ON_WM_SETCURSOR()                                                                                  \
  AFX_WM(WM_SETCURSOR,                                                                                     \
         call_.result = self_->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(call_.wParam)),         \
                                           LOWORD(static_cast<DWORD>(call_.lParam)), HIWORD(static_cast<DWORD>(call_.lParam))); \
         return TRUE;)
// The window passed is the one losing the focus; for WM_KILLFOCUS below it is the one gaining it.
// Either handle can be null.
#define ON_WM_SETFOCUS() \
  AFX_WM(WM_SETFOCUS, self_->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call_.wParam))); return TRUE;)
#define ON_WM_KILLFOCUS() \
  AFX_WM(WM_KILLFOCUS, self_->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call_.wParam))); return TRUE;)
// The window gaining the capture comes in lParam, not in wParam as with the focus messages.
#define ON_WM_CAPTURECHANGED() \
  AFX_WM(WM_CAPTURECHANGED, self_->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(call_.lParam))); return TRUE;)
#define ON_WM_ENABLE() AFX_WM(WM_ENABLE, self_->OnEnable(static_cast<BOOL>(call_.wParam)); return TRUE;)
#define ON_WM_SHOWWINDOW() \
  AFX_WM(WM_SHOWWINDOW, self_->OnShowWindow(static_cast<BOOL>(call_.wParam), static_cast<UINT>(call_.lParam)); return TRUE;)
// The high word is nonzero for a minimized window and is passed on unchanged, so test it for
// nonzero rather than against TRUE.
#define ON_WM_ACTIVATE()                                                                                     \
  AFX_WM(WM_ACTIVATE,                                                                                        \
         self_->OnActivate(LOWORD(static_cast<DWORD>(call_.wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(call_.lParam)), \
                           static_cast<BOOL>(HIWORD(static_cast<DWORD>(call_.wParam))));                     \
         return TRUE;)
#define ON_WM_ACTIVATEAPP() \
  AFX_WM(WM_ACTIVATEAPP, self_->OnActivateApp(static_cast<BOOL>(call_.wParam), static_cast<DWORD>(call_.lParam)); return TRUE;)
#define ON_WM_SYSCOLORCHANGE() AFX_WM(WM_SYSCOLORCHANGE, self_->OnSysColorChange(); return TRUE;)
#define ON_WM_FONTCHANGE() AFX_WM(WM_FONTCHANGE, self_->OnFontChange(); return TRUE;)
#define ON_WM_THEMECHANGED() AFX_WM(WM_THEMECHANGED, call_.result = self_->OnThemeChanged(); return TRUE;)
#define ON_WM_DRAWITEM() \
  AFX_WM(WM_DRAWITEM, self_->OnDrawItem(static_cast<int>(call_.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(call_.lParam)); return TRUE;)
// OnMeasureItem answers by writing the item's size into the structure that lParam points to.
#define ON_WM_MEASUREITEM() \
  AFX_WM(WM_MEASUREITEM, self_->OnMeasureItem(static_cast<int>(call_.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(call_.lParam)); return TRUE;)
#define ON_WM_HELPINFO() \
  AFX_WM(WM_HELP, call_.result = self_->OnHelpInfo(reinterpret_cast<HELPINFO*>(call_.lParam)); return TRUE;)
#define ON_WM_GETDLGCODE() AFX_WM(WM_GETDLGCODE, call_.result = self_->OnGetDlgCode(); return TRUE;)
// wParam goes through whole: the event is in its low word and, for creation and destruction, the
// child's id in its high word, so the handler has to split it.
#define ON_WM_PARENTNOTIFY() \
  AFX_WM(WM_PARENTNOTIFY, self_->OnParentNotify(static_cast<UINT>(call_.wParam), call_.lParam); return TRUE;)
#define ON_WM_INITMENU() \
  AFX_WM(WM_INITMENU, self_->OnInitMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(call_.wParam))); return TRUE;)
// The low word of lParam is the position of the popup in its parent menu; the high word is nonzero
// for the window menu.
#define ON_WM_INITMENUPOPUP()                                                                              \
  AFX_WM(WM_INITMENUPOPUP,                                                                                 \
         self_->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(call_.wParam)),                  \
                                LOWORD(static_cast<DWORD>(call_.lParam)), static_cast<BOOL>(HIWORD(static_cast<DWORD>(call_.lParam)))); \
         return TRUE;)
// A nonzero answer says the background is done; after zero, BeginPaint reports that it still has
// to be erased.
#define ON_WM_ERASEBKGND() \
  AFX_WM(WM_ERASEBKGND, call_.result = self_->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(call_.wParam))); return TRUE;)
// Every WM_CTLCOLOR* message reaches OnCtlColor with its kind (CTLCOLOR_).
#define AFX_CTLCOLOR(message)                                                                                   \
  AFX_WM(message,                                                                                              \
         call_.result = reinterpret_cast<LRESULT>(self_->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(call_.wParam)), \
                                                                    CWnd::FromHandle(reinterpret_cast<HWND>(call_.lParam)), \
                                                                    message - WM_CTLCOLORMSGBOX));              \
         return TRUE;)
// Expands to seven rows. The message numbers are consecutive, so subtracting WM_CTLCOLORMSGBOX
// gives the kind: 0x0138 - 0x0132 = 6, CTLCOLOR_STATIC. The brush returned is used after the
// handler has ended, so it must outlive the call.
#define ON_WM_CTLCOLOR()                                                                                     \
  AFX_CTLCOLOR(WM_CTLCOLORMSGBOX) AFX_CTLCOLOR(WM_CTLCOLOREDIT) AFX_CTLCOLOR(WM_CTLCOLORLISTBOX)              \
  AFX_CTLCOLOR(WM_CTLCOLORBTN) AFX_CTLCOLOR(WM_CTLCOLORDLG) AFX_CTLCOLOR(WM_CTLCOLORSCROLLBAR)                \
  AFX_CTLCOLOR(WM_CTLCOLORSTATIC)
