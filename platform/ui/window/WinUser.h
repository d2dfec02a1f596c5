/*
 * Declares the records, constants and calls through which a program talks to its windows. Control
 * runs in a circle: a class is registered with a window procedure, a window is created from it,
 * and a loop of GetMessage, TranslateMessage and DispatchMessage brings messages to that
 * procedure, which passes on what it does not handle to DefWindowProc. Calls that convert text
 * have separate W and A functions, while many others have A and plain names that are inline
 * forwards to the W function. Many records are shared by several messages, and a type, mask or
 * flags field then tells which of the other fields count.
 */
#pragma once
// The window calls: classes, windows, messages and queues, hooks, timers,
// painting, input state, dialogs, menus, accelerators, message boxes and
// system metrics. Text crosses this boundary as UTF-16 (the W calls) or in
// the ANSI code page (the A calls); the unsuffixed names are the A calls, as
// the application's TCHAR is char. Window procedures always receive the text
// of the standard text messages as UTF-16.

#include "platform/base/types/MessageBoxCodes.h"
#include "platform/base/types/RectFunctions.h"
#include "platform/framework/types/Rect.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/Styles.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

struct WNDCLASSEXW {
  // By Win32 convention the caller stores sizeof(WNDCLASSEXW) here before the call.
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  // Extra bytes kept per window and reached with GetWindowLongPtr at offsets from 0. A class for
  // dialogs needs at least DLGWINDOWEXTRA.
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // Win32 also accepts a system colour number plus one, cast to a brush: COLOR_WINDOW becomes 6.
  // The added one keeps COLOR_SCROLLBAR, which is 0, apart from a null brush.
  HBRUSH hbrBackground;
  // May be a resource number wrapped by MAKEINTRESOURCEW instead of a real string, so test for
  // that before reading through it.
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
};
// The older record: no size field in front and no small icon at the end, so it cannot be cast to
// WNDCLASSEXW.
struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};
struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct CREATESTRUCTW {
  // The last argument of the create call, handed through untouched. It is the usual way to give a
  // window procedure its object during WM_NCCREATE or WM_CREATE.
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  // For a child window this holds the control id, cast to a handle, not a menu.
  HMENU hMenu;
  HWND hwndParent;
  // Height comes before width and y before x, the reverse of the create call's arguments. Brace
  // initialisation in the usual order would swap them.
  int cy;
  int cx;
  int y;
  int x;
  // Signed, so a WS_POPUP window has a negative value here; cast to DWORD before comparing with
  // style constants.
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCTW = CREATESTRUCTW*;
// The same record with narrow names, as the framework's PreCreateWindow
// hands it to a window class.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  // Apart from these two pointers the record matches CREATESTRUCTW field for field.
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTW;
using LPCREATESTRUCT = CREATESTRUCTW*;

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  // SWP_ bits that say which fields count: with SWP_NOMOVE, x and y carry no meaning, and with
  // SWP_NOSIZE neither do cx and cy.
  UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

// Where a top-level window is shown: its restored ("normal") rectangle on
// the screen, and whether it is minimised or maximised.
struct WINDOWPLACEMENT {
  // Set to sizeof(WINDOWPLACEMENT) before either placement call, as Win32 asks.
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
using LPWINDOWPLACEMENT = WINDOWPLACEMENT*;
constexpr UINT WPF_SETMINPOSITION = 0x0001;
// For a minimised window: the next restore brings it back maximised instead of to the normal
// rectangle.
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

// BeginPaint fills this record, and the same record must go back to EndPaint, which needs it to
// give up the device context.
struct PAINTSTRUCT {
  HDC hdc;
  // Nonzero when the background has not been erased yet and the painting code has to do it.
  BOOL fErase;
  // The part that needs painting, in client coordinates; drawing outside it is clipped away.
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Owner-drawn controls.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
// ODA_ bits tell what made the drawing necessary, while the ODS_ bits below tell how the item must
// look now. A full redraw of a selected item has ODA_DRAWENTIRE and ODS_SELECTED.
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
// Marks drawing in the selection field of a combo box, as opposed to a row of its list.
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;
constexpr UINT ODS_HOTLIGHT = 0x0040;
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  // For a menu this is the command id, for a list the row number. An empty list that has the focus
  // passes -1, which reads as 0xFFFFFFFF in this unsigned field.
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  // For ODT_MENU it holds the menu handle cast to a window handle.
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
// Works in both directions: the control fills in the ids and data, and the owner answers
// WM_MEASUREITEM by writing itemWidth and itemHeight.
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;
// Sent with WM_DELETEITEM, the owner's chance to release whatever it hung on itemData.
struct DELETEITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  HWND hwndItem;
  ULONG_PTR itemData;
};

constexpr int HELPINFO_WINDOW = 0x0001;
constexpr int HELPINFO_MENUITEM = 0x0002;
struct HELPINFO {
  UINT cbSize;
  // Decides how to read hItemHandle: a window for HELPINFO_WINDOW, a menu for HELPINFO_MENUITEM.
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
};
using LPHELPINFO = HELPINFO*;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
// Works out to 0x17. SIF_DISABLENOSCROLL is left out because it asks for a behaviour and names no
// field.
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
struct SCROLLINFO {
  UINT cbSize;
  // Selects the fields that are read or written; the others are ignored when setting and left
  // alone when getting.
  UINT fMask;
  int nMin;
  int nMax;
  // The page size limits the position: the highest one is nMax - nPage + 1. With a range of 0 to
  // 99 and a page of 10, scrolling stops at 90.
  UINT nPage;
  int nPos;
  // The thumb's place during a drag, at full width, where the scroll message itself carries 16
  // bits. It is read with SIF_TRACKPOS and cannot be set.
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;

// Stands first in the larger notification records, so the lParam of WM_NOTIFY can be read as NMHDR
// and, once code is known, cast to the full record.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
using LPNMHDR = NMHDR*;

// Hooks.
constexpr int WH_MSGFILTER = -1;
constexpr int WH_KEYBOARD = 2;
constexpr int WH_GETMESSAGE = 3;
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_CBT = 5;
constexpr int HC_ACTION = 0;
// Passed to a hook when the message was only peeked at and stays in the queue, so the same message
// will come by again.
constexpr int HC_NOREMOVE = 3;
constexpr int HCBT_ACTIVATE = 5;
constexpr int HCBT_CREATEWND = 3;
constexpr int HCBT_DESTROYWND = 4;
constexpr int HCBT_SETFOCUS = 9;
// MSGF_ codes tell a WH_MSGFILTER hook which modal loop is running.
constexpr int MSGF_DIALOGBOX = 0;
constexpr int MSGF_MENU = 2;
// The fields stand in the reverse order of a window procedure's parameters.
struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
struct CBT_CREATEWNDW {
  // The hook can change the position and size in this record before the window is created.
  CREATESTRUCTW* lpcs;
  HWND hwndInsertAfter;
};

// Message queue.
constexpr UINT PM_NOREMOVE = 0x0000;
// Without this bit a peeked message stays queued, so a loop that peeks without removing sees it
// again and again.
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;
constexpr DWORD QS_KEY = 0x0001;
constexpr DWORD QS_MOUSEMOVE = 0x0002;
constexpr DWORD QS_MOUSEBUTTON = 0x0004;
constexpr DWORD QS_POSTMESSAGE = 0x0008;
constexpr DWORD QS_TIMER = 0x0010;
constexpr DWORD QS_PAINT = 0x0020;
constexpr DWORD QS_SENDMESSAGE = 0x0040;
// Wider than the named bits above, which together make 0x7F.
constexpr DWORD QS_ALLINPUT = 0x04FF;

// Mouse tracking.
constexpr DWORD TME_LEAVE = 0x00000002;
// Added to TME_LEAVE it withdraws an earlier request. A request serves once: after WM_MOUSELEAVE,
// tracking has to be asked for again.
constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};

// Menus.
constexpr UINT MF_INSERT = 0x0000;
// Several MF_ names share a value and are told apart by context: 0x0080 is MF_CHANGE, MF_HILITE
// and MF_END, and 0x0100 is MF_APPEND and MF_OWNERDRAW. Do not test for one where the other can
// occur.
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
// MF_BYCOMMAND is zero and hence the default, so a position passed without this bit is looked up
// as a command id.
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;
// Used in menu templates, where it marks the last item of a level and tells the reader to go back
// up.
constexpr UINT MF_END = 0x0080;
constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RADIOCHECK = 0x0200;
// Both MF_GRAYED and MF_DISABLED, so compare the two bits together.
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_ENABLED = MF_ENABLED;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_DATA = 0x0020;
// The older mask, which covers type and text at once; MIIM_FTYPE and MIIM_STRING ask for them
// separately and are not meant to be combined with it.
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_FTYPE = 0x0100;
struct MENUITEMINFOW {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPWSTR dwTypeData;
  // When text is fetched it goes in as the buffer's size in characters, terminator included, and
  // comes back as the text's length. It must be set again before the record is reused.
  UINT cch;
  HBITMAP hbmpItem;
};
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
// Makes the tracking call return the chosen command id in its BOOL result, with 0 for no choice,
// so do not compare that result with TRUE.
constexpr UINT TPM_RETURNCMD = 0x0100;

// Accelerators.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
// The client area of a maximised window, not the whole screen; compare SM_CXSCREEN.
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_MOUSEWHEELPRESENT = 75;

constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
constexpr UINT SPI_GETWORKAREA = 0x0030;
// SystemParametersInfoW has no case for this action and answers FALSE with
// ERROR_INVALID_PARAMETER.
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;

// System colours.
constexpr int COLOR_SCROLLBAR = 0;
// These numbers index the table in GetSysColor, so a new one needs its entry at the same position
// there.
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
// The 3D names are further names for the button colours, not separate entries.
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;

// DrawEdge: the two lines of an edge and the sides drawn.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
// An edge is an outer and an inner line: raised is 0x5, sunken 0xA, etched 0x6 and bump 0x9. The
// last two mix a raised with a sunken line, which gives a groove or a ridge.
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
// Fills the interior too; without it just the lines on the chosen sides are drawn.
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_ADJUST = 0x2000;
// DrawFrameControl.
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;

// Standard cursors, as integer resource ids.
#define IDC_ARROW MAKEINTRESOURCEW(32512)
// These are numbers dressed as wide string pointers and must not be read as text. Their wide type
// is why the plain LoadCursor below takes an LPCWSTR.
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)

// Window classes.
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* out);
// Returns 0 on failure; otherwise the atom can stand in for the class name when a window is
// created.
ATOM RegisterClassExW(const WNDCLASSEXW* wc);
ATOM RegisterClassW(const WNDCLASSW* wc);
ATOM RegisterClassA(const WNDCLASSA* wc);
// Under Win32 rules a class cannot be removed while windows of it still exist.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxChars);
int GetClassNameA(HWND hwnd, LPSTR buffer, int maxChars);
inline ATOM RegisterClass(const WNDCLASSA* wc) { return RegisterClassA(wc); }
inline int GetClassName(HWND hwnd, LPSTR buffer, int maxChars) { return GetClassNameA(hwnd, buffer, maxChars); }

// Windows.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
// For a child window menuOrId is the control id cast to a handle; for a top-level window it is a
// menu. The last argument reaches the procedure as lpCreateParams.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                           int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  return CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menuOrId, instance, param);
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
// In Win32 this gives the owner for an owned popup, whereas GetAncestor with GA_PARENT never
// returns an owner.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
HWND GetDesktopWindow();
// The enumeration goes on while the callback returns TRUE and stops at the first FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
// The top-level windows of the process in z-order, top first.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
// The window owned by `owner` that was active last (the owner itself when
// none of its popups is visible and enabled).
HWND GetLastActivePopup(HWND owner);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
// The classic three-dimensional edges and push-button faces, in the system
// colours. With BF_ADJUST the rectangle shrinks by the edge drawn.
BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state);
// Sets the normal rectangle and applies the show command (which shows the
// window unless it is SW_HIDE).
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
// The thread id is the return value; the process id comes back through the pointer.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
HWND FindWindowA(LPCSTR className, LPCSTR windowName);

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
// maxChars counts the terminator, so a buffer of 10 holds at most 9 characters of text.
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxChars);
int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxChars);
// Leaves the terminator out; allocate this length plus one before fetching the text.
int GetWindowTextLengthW(HWND hwnd);
int GetWindowTextLengthA(HWND hwnd);
inline BOOL SetWindowText(HWND hwnd, LPCSTR text) { return SetWindowTextA(hwnd, text); }
inline int GetWindowText(HWND hwnd, LPSTR buffer, int maxChars) { return GetWindowTextA(hwnd, buffer, maxChars); }
inline int GetWindowTextLength(HWND hwnd) { return GetWindowTextLengthA(hwnd); }

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
// Returns the previous value, which may rightly be 0, so 0 alone does not prove a failure.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
inline LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) { return GetWindowLongPtrW(hwnd, index); }
inline LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) { return SetWindowLongPtrW(hwnd, index, value); }
inline LONG_PTR GetWindowLongPtr(HWND hwnd, int index) { return GetWindowLongPtrW(hwnd, index); }
inline LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) { return SetWindowLongPtrW(hwnd, index, value); }
// The cast narrows the value to LONG. It suits styles and ids; a pointer, such as a window
// procedure or user data, must go through the LongPtr form.
inline LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
inline LONG SetWindowLongW(HWND hwnd, int index, LONG value) { return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value)); }
inline LONG GetWindowLong(HWND hwnd, int index) { return GetWindowLongW(hwnd, index); }
inline LONG SetWindowLong(HWND hwnd, int index, LONG value) { return SetWindowLongW(hwnd, index, value); }

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data);
HANDLE GetPropW(HWND hwnd, LPCWSTR name);
// Hands back the stored value, so the caller can release what it points to; the property list does
// not own it.
HANDLE RemovePropW(HWND hwnd, LPCWSTR name);
BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data);
HANDLE GetPropA(HWND hwnd, LPCSTR name);
HANDLE RemovePropA(HWND hwnd, LPCSTR name);
inline BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) { return SetPropA(hwnd, name, data); }
inline HANDLE GetProp(HWND hwnd, LPCSTR name) { return GetPropA(hwnd, name); }
inline HANDLE RemoveProp(HWND hwnd, LPCSTR name) { return RemovePropA(hwnd, name); }

// Returns whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);
// Returns nonzero if the window was disabled before the call, so keep the result when the old
// state is to be restored.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
// Client coordinates, so left and top are 0 and the right and bottom edges are the size.
// GetWindowRect gives screen coordinates.
BOOL GetClientRect(HWND hwnd, LPRECT rect);
// Turns a wanted client rectangle into the window rectangle around it, from the styles alone. Room
// for scroll bars is not added, and left and top can turn negative.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL ClientToScreen(HWND hwnd, LPPOINT pt);
BOOL ScreenToClient(HWND hwnd, LPPOINT pt);
// A null window stands for the screen. A RECT can be passed as two points, with a count of 2.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
HWND WindowFromPoint(POINT pt);
HWND ChildWindowFromPoint(HWND parent, POINT pt);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();

// Messages and queues.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Separate from the W form because text carried by a message has to be converted for the window
// procedure.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return SendMessageA(hwnd, msg, wParam, lParam); }
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Passes its parameters on unchanged, so nothing is converted. A posted pointer must also stay
// valid until the message is handled, after this call has returned.
inline BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return PostMessageW(hwnd, msg, wParam, lParam); }
inline BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return PostMessageW(hwnd, msg, wParam, lParam); }
// Such a message has a null window, so DispatchMessage finds no procedure for it; the loop itself
// must look for it.
BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
inline BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) { return PostThreadMessageW(threadId, msg, wParam, lParam); }
// Ends the loop, not the program: GetMessage later returns 0 with exitCode in wParam.
void PostQuitMessage(int exitCode);
// Waits for a message. The result can be -1 on error under Win32, so a loop should test for more
// than nonzero. Filters of 0 and 0 let every message through.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Returns at once, with FALSE when nothing is waiting, and so leaves room for idle work.
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
inline BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) { return GetMessageW(msg, hwnd, filterMin, filterMax); }
inline BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) { return PeekMessageW(msg, hwnd, filterMin, filterMax, removeFlags); }
inline BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) { return GetMessageW(msg, hwnd, filterMin, filterMax); }
inline BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) { return PeekMessageW(msg, hwnd, filterMin, filterMax, removeFlags); }
// Turns key presses into WM_CHAR messages that are posted to the queue. It must run before
// dispatching, or edit controls receive no text.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
inline LRESULT DispatchMessageA(const MSG* msg) { return DispatchMessageW(msg); }
inline LRESULT DispatchMessage(const MSG* msg) { return DispatchMessageW(msg); }
BOOL WaitMessage();
// Two answers in one: the high word has the kinds now in the queue, the low word those that
// arrived since the last check.
DWORD GetQueueStatus(UINT flags);
BOOL InSendMessage();
DWORD GetMessageTime();
DWORD GetMessagePos();
UINT RegisterWindowMessageW(LPCWSTR name);
// The same name gives the same number everywhere in a session, so the number is known only at run
// time and cannot be a case label.
UINT RegisterWindowMessageA(LPCSTR name);
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Window procedures see UTF-16 text in every case, so the ANSI default
// procedure is the same procedure.
inline LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcW(hwnd, msg, wParam, lParam); }
inline LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcW(hwnd, msg, wParam, lParam); }
// Used when subclassing, to pass a message on to the procedure that SetWindowLongPtr returned.
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return CallWindowProcW(proc, hwnd, msg, wParam, lParam); }
inline LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return CallWindowProcW(proc, hwnd, msg, wParam, lParam); }

// Hooks (per thread).
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
inline HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId) { return SetWindowsHookExW(idHook, proc, module, threadId); }
inline HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId) { return SetWindowsHookExW(idHook, proc, module, threadId); }
BOOL UnhookWindowsHookEx(HHOOK hook);
// A hook procedure that skips this call keeps the hooks installed before it from seeing the event.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Lets a modal loop offer a message to the filter hooks; a nonzero result means a hook took it and
// the loop must not dispatch it.
BOOL CallMsgFilterW(LPMSG msg, int code);
inline BOOL CallMsgFilter(LPMSG msg, int code) { return CallMsgFilterW(msg, code); }

// Timers.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Painting.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
// Paints now by sending WM_PAINT straight to the procedure, past the queue, and does nothing when
// no part is invalid.
BOOL UpdateWindow(HWND hwnd);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// Also marks the update region as valid. A WM_PAINT handler that leaves this out gets the message
// again without end. Each call needs its EndPaint.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
// Pairs with GetDC and GetWindowDC, not with BeginPaint.
int ReleaseDC(HWND hwnd, HDC hdc);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);

// Focus, capture, keyboard and mouse state, cursors.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetCapture(HWND hwnd);
HWND GetCapture();
BOOL ReleaseCapture();
// The high bit means down, so a pressed key gives a negative result; the low bit is the toggle
// state, as of Caps Lock. The state belongs to the message being handled, while GetAsyncKeyState
// tells the present one.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(LPPOINT pt);
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name) { return LoadCursorW(instance, name); }
// Counts instead of switching: the cursor shows while the counter is 0 or more, so two hides need
// two shows.
int ShowCursor(BOOL show);
// A device bitmap made from a bitmap resource (RT_BITMAP) of the module, in
// the screen's format; null when the resource is missing or damaged.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);
UINT GetDoubleClickTime();
BOOL MessageBeep(UINT type);

// Scroll bars of a window (WS_HSCROLL/WS_VSCROLL) and scroll-bar controls.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
// The caller fills in cbSize and fMask first; the mask picks the fields that are written.
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

// Dialogs.
#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  // The number of item records that follow the dialog's header, menu, class, title and font data.
  WORD cdit;
  // Positions and sizes in templates are in dialog units, not pixels; MapDialogRect converts them.
  short x;
  short y;
  short cx;
  short cy;
};
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)
// The fields add up to 4 + 4 + 2 + 4 * 2 = 18 bytes. Without the two-byte packing the DWORDs would
// pad the record to 20, and a template read from a resource would be taken apart at the wrong
// offsets.
static_assert(sizeof(DLGTEMPLATE) == 18);
// Here the sum is 4 + 4 + 4 * 2 + 2. Within a template each item starts on a four-byte boundary,
// so a reader must round its position up.
static_assert(sizeof(DLGITEMTEMPLATE) == 18);
using LPCDLGTEMPLATE = const DLGTEMPLATE*;
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;

// Modeless: returns the window at once, and the caller's own loop must offer it messages through
// IsDialogMessage for Tab and Enter to work.
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM init);
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM init);
// Modal: runs its own message loop and returns the value given to EndDialog.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM init);
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM init);
inline HWND CreateDialogParam(HINSTANCE i, LPCSTR t, HWND p, DLGPROC d, LPARAM l) { return CreateDialogParamA(i, t, p, d, l); }
inline INT_PTR DialogBoxParam(HINSTANCE i, LPCSTR t, HWND p, DLGPROC d, LPARAM l) { return DialogBoxParamA(i, t, p, d, l); }
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc, LPARAM init);
inline HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc, LPARAM init) {
  return CreateDialogIndirectParamW(instance, dialogTemplate, parent, proc, init);
}
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc, LPARAM init);
inline INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc, LPARAM init) {
  return DialogBoxIndirectParamW(instance, dialogTemplate, parent, proc, init);
}
// The way to close a modal dialog; DestroyWindow would leave the result unset. It sets a mark for
// the loop, so the dialog procedure still runs to its end.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// TRUE means the message has been dealt with, and it must not be translated or dispatched again.
BOOL IsDialogMessageW(HWND dialog, LPMSG msg);
inline BOOL IsDialogMessageA(HWND dialog, LPMSG msg) { return IsDialogMessageW(dialog, msg); }
inline BOOL IsDialogMessage(HWND dialog, LPMSG msg) { return IsDialogMessageW(dialog, msg); }
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendDlgItemMessage(HWND d, int id, UINT m, WPARAM w, LPARAM l) { return SendDlgItemMessageA(d, id, m, w, l); }
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxChars);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int maxChars);
inline BOOL SetDlgItemText(HWND d, int id, LPCSTR t) { return SetDlgItemTextA(d, id, t); }
inline UINT GetDlgItemText(HWND d, int id, LPSTR b, int n) { return GetDlgItemTextA(d, id, b, n); }
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The result 0 is ambiguous; translated tells a real zero from text that is no number.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Clears the buttons from firstId to lastId and checks one, so the ids of a group should be
// consecutive.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Scales by the dialog's font: horizontally a quarter of the average character width per unit,
// vertically an eighth of its height. With an 8 by 16 font, 10 by 10 units become 20 by 20 pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();

// Menus.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
// With MF_POPUP in the flags idOrPopup is a submenu handle, otherwise a command id.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
inline BOOL AppendMenu(HMENU m, UINT f, UINT_PTR i, LPCSTR t) { return AppendMenuA(m, f, i, t); }
inline BOOL InsertMenu(HMENU m, UINT p, UINT f, UINT_PTR i, LPCSTR t) { return InsertMenuA(m, p, f, i, t); }
inline BOOL ModifyMenu(HMENU m, UINT p, UINT f, UINT_PTR i, LPCSTR t) { return ModifyMenuA(m, p, f, i, t); }
// Detaches a submenu and leaves it alive, so the caller still has to destroy or reuse it;
// DeleteMenu destroys it along with the item.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// Gives -1, as an unsigned value, for an item that opens a submenu.
UINT GetMenuItemID(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxChars, UINT flags);
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int maxChars, UINT flags);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info);
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Returns the earlier check state, or 0xFFFFFFFF when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
HMENU LoadMenuIndirectW(const void* menuTemplate);
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
inline HMENU LoadMenu(HINSTANCE instance, LPCSTR name) { return LoadMenuA(instance, name); }
inline HMENU LoadMenuIndirectA(const void* menuTemplate) { return LoadMenuIndirectW(menuTemplate); }
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DrawMenuBar(HWND hwnd);
// The owner receives the chosen command as a message, unless TPM_RETURNCMD asks for it as the
// result.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void* params);

// Accelerators.
HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
inline HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) { return CreateAcceleratorTableW(entries, count); }
BOOL DestroyAcceleratorTable(HACCEL table);
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
inline HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) { return LoadAcceleratorsA(instance, name); }
// With a null buffer it returns the number of entries, so a caller can size the array and call
// again.
int CopyAcceleratorTableW(HACCEL table, ACCEL* entries, int count);
// Call it before TranslateMessage; a nonzero result means the key became a command and the message
// is finished.
int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg);
inline int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) { return TranslateAcceleratorW(hwnd, table, msg); }
inline int TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg) { return TranslateAcceleratorW(hwnd, table, msg); }

// Message boxes.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) { return MessageBoxA(owner, text, caption, type); }

// System metrics and colours.
int GetSystemMetrics(int index);
BOOL SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);
inline BOOL SystemParametersInfoA(UINT a, UINT u, PVOID p, UINT w) { return SystemParametersInfoW(a, u, p, w); }
inline BOOL SystemParametersInfo(UINT a, UINT u, PVOID p, UINT w) { return SystemParametersInfoW(a, u, p, w); }
COLORREF GetSysColor(int index);
// A brush of a system colour; it belongs to the system and is never deleted.
HBRUSH GetSysColorBrush(int index);
