/*
 * Defines the terms a program and a property sheet share: records describing the sheet and its
 * pages, flag bits that say how the records are read, and the messages between page and sheet. A
 * caller fills PROPSHEETPAGEW records, passes them directly or as handles from
 * CreatePropertySheetPageW, and opens the sheet with PropertySheetW. The sheet then talks to its
 * pages through PSN_ codes, and pages talk back through PSM_ messages, which the inline helpers
 * wrap. Flags and union members have to agree, since nothing else records which member was set.
 */
#pragma once
// Property sheets: a tabbed dialog of property pages with OK, Cancel, Apply
// and Help, and the PSN_ notifications the pages answer through WM_NOTIFY
// (the answer is the notification's result).

#include "platform/ui/window/WinUser.h"

struct PropSheetPageHandle__ {
  int unused;
};
using HPROPSHEETPAGE = PropSheetPageHandle__*;

struct PROPSHEETPAGEW;
using LPFNPSPCALLBACKW = UINT (*)(HWND hwnd, UINT message, PROPSHEETPAGEW* page);

constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_DLGINDIRECT = 0x0001;
constexpr DWORD PSP_USEHICON = 0x0002;
constexpr DWORD PSP_USEICONID = 0x0004;
constexpr DWORD PSP_USETITLE = 0x0008;
constexpr DWORD PSP_HASHELP = 0x0020;
constexpr DWORD PSP_USEREFPARENT = 0x0040;
constexpr DWORD PSP_USECALLBACK = 0x0080;
constexpr DWORD PSP_PREMATURE = 0x0400;

struct PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  // PSP_DLGINDIRECT selects pResource, a template already in memory; without it pszTemplate names
  // a dialog resource in hInstance.
  union {
    LPCWSTR pszTemplate;
    LPCDLGTEMPLATE pResource;
  };
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  // Read only with PSP_USETITLE; otherwise the tab takes the title of the dialog template.
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
};
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;
using PROPSHEETPAGE = PROPSHEETPAGEW;

// ADDREF comes with the page handle, CREATE just before the page's window is made, where a zero
// answer stops it, and RELEASE as the sheet is destroyed.
constexpr UINT PSPCB_ADDREF = 0;
constexpr UINT PSPCB_RELEASE = 1;
constexpr UINT PSPCB_CREATE = 2;

using PFNPROPSHEETCALLBACK = int (*)(HWND hwnd, UINT message, LPARAM lParam);

constexpr DWORD PSH_DEFAULT = 0x00000000;
constexpr DWORD PSH_PROPTITLE = 0x00000001;
constexpr DWORD PSH_USEHICON = 0x00000002;
constexpr DWORD PSH_USEICONID = 0x00000004;
constexpr DWORD PSH_PROPSHEETPAGE = 0x00000008;
constexpr DWORD PSH_USEPSTARTPAGE = 0x00000040;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_USECALLBACK = 0x00000100;
constexpr DWORD PSH_HASHELP = 0x00000200;
constexpr DWORD PSH_MODELESS = 0x00000400;
constexpr DWORD PSH_NOCONTEXTHELP = 0x02000000;

struct PROPSHEETHEADERW {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszCaption;
  UINT nPages;
  // PSH_USEPSTARTPAGE says this storage holds pStartPage, so nStartPage, counted from zero, is
  // valid only without it.
  union {
    UINT nStartPage;
    LPCWSTR pStartPage;
  };
  // PSH_PROPSHEETPAGE selects ppsp, an array of nPages records; without it phpage is an array of
  // nPages handles.
  union {
    LPCPROPSHEETPAGEW ppsp;
    HPROPSHEETPAGE* phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
};
using PROPSHEETHEADER = PROPSHEETHEADERW;

// The numbers do not follow the order of the calls: PSCB_PRECREATE comes first, with a null
// window, and PSCB_INITIALIZED once the tabs are in place.
constexpr UINT PSCB_INITIALIZED = 1;
constexpr UINT PSCB_PRECREATE = 2;

// The codes are negative numbers held in a UINT and rely on unsigned wrap: PSN_FIRST is 4294967096
// and PSN_APPLY, two below, is 4294967094.
constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr UINT PSN_HELP = PSN_FIRST - 5;
constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;

struct PSHNOTIFY {
  // Has to stay first, so that the lParam of WM_NOTIFY can be read as an NMHDR before the code is
  // known.
  NMHDR hdr;
  LPARAM lParam;
};
using LPPSHNOTIFY = PSHNOTIFY*;

constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;
constexpr UINT PSM_ADDPAGE = WM_USER + 103;
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_APPLY = WM_USER + 110;
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
constexpr UINT PSM_ISDIALOGMESSAGE = WM_USER + 117;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr UINT PSM_SETTITLEW = WM_USER + 120;

constexpr WPARAM PSBTN_OK = 3;
constexpr WPARAM PSBTN_APPLYNOW = 4;
constexpr WPARAM PSBTN_CANCEL = 5;
constexpr WPARAM PSBTN_HELP = 6;

// The sheet's own controls.
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int AFX_IDC_TAB_CONTROL = 0x3020;

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page);
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// Modal: 1 when the sheet ended with OK or had applied changes, 0 otherwise,
// -1 on failure. Modeless (PSH_MODELESS): the sheet's window.
INT_PTR PropertySheetW(const PROPSHEETHEADERW* header);

inline void PropSheet_Changed(HWND sheet, HWND page) { SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0); }
inline void PropSheet_UnChanged(HWND sheet, HWND page) { SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0); }
// A non-null page handle takes precedence and index is then ignored; pass a null page to select by
// index.
inline BOOL PropSheet_SetCurSel(HWND sheet, HPROPSHEETPAGE page, int index) {
  return static_cast<BOOL>(SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(page)));
}
inline HWND PropSheet_GetCurrentPageHwnd(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
inline HWND PropSheet_GetTabControl(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)); }
// Posted, not sent: the call returns before the sheet acts, so a page can use it while still
// answering a notification.
inline void PropSheet_PressButton(HWND sheet, WPARAM button) { PostMessageW(sheet, PSM_PRESSBUTTON, button, 0); }
inline void PropSheet_CancelToClose(HWND sheet) { PostMessageW(sheet, PSM_CANCELTOCLOSE, 0, 0); }
