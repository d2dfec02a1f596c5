#pragma once
// Help. Two forms reach the desktop's browser:
//
// A program's compiled help file of Windows ("name.chm") is a folder of
// HTML pages beside it, "name-help", whose entry page is "index.html"; a
// help context n has its own page "context-n.html" when the folder holds
// one (HtmlHelpA).
//
// The HTML help control (HtmlHelpW): topics of a help book shown with the
// desktop's browser, window types defined and asked by name. A help book
// is an HTML file, "<folder>/<name>.html"; its topic "<book>::/path" is the
// file "<folder>/<name>/path" (for example "pravhelp.html::/html/0X01F4.htm"
// is "pravhelp/html/0X01F4.htm" beside the book), and a ">type" after the
// address names the window type it is shown in. The book's own window type
// "main" exists when the book has a title, which is its caption.
//
// Each window type shown has a window of its own in the process (hidden:
// the browser shows the page), so that callers can remember, move and
// close it like a help window. The control is present on a machine when
// its class key "CLSID\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}" exists
// under HKEY_CLASSES_ROOT; RegisterHtmlHelpControl makes it.

#include <string>

#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

// Commands of HtmlHelp.
constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_DISPLAY_TOC = 0x0001;
constexpr UINT HH_DISPLAY_INDEX = 0x0002;
constexpr UINT HH_SET_WIN_TYPE = 0x0004;
constexpr UINT HH_GET_WIN_TYPE = 0x0005;
constexpr UINT HH_DISPLAY_TEXT_POPUP = 0x000E;
constexpr UINT HH_HELP_CONTEXT = 0x000F;
constexpr UINT HH_CLOSE_ALL = 0x0012;

// A text popup (HH_DISPLAY_TEXT_POPUP, data: this record): the text, or
// string idString of hinst when pszText is null, at pt (screen), in the
// colours given (-1: the system's tooltip colours), inside the margins
// (-1: the usual). The popup's font is the dialogs' font whatever pszFont
// ("face, size, charset, style") asks for.
struct HH_POPUP {
  int cbStruct;
  HINSTANCE hinst;
  UINT idString;
  LPCSTR pszText;
  POINT pt;
  COLORREF clrForeground;
  COLORREF clrBackground;
  RECT rcMargins;
  LPCSTR pszFont;
};

// Commands of WinHelp, which the framework turns into HtmlHelp commands.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_FINDER = 0x000B;

constexpr DWORD HHWIN_PROP_TAB_SEARCH = 0x00000100;
constexpr DWORD HHWIN_PROP_TAB_FAVORITES = 0x00001000;
constexpr DWORD HHWIN_PROP_TRI_PANE = 0x00000020;
constexpr DWORD HHWIN_PROP_AUTO_SYNC = 0x00000400;
constexpr DWORD HHWIN_PROP_CHANGE_TITLE = 0x00002000;
constexpr DWORD HHWIN_PARAM_PROPERTIES = 0x00000002;
constexpr DWORD HHWIN_PARAM_STYLES = 0x00000004;
constexpr DWORD HHWIN_PARAM_EXSTYLES = 0x00000008;
constexpr DWORD HHWIN_PARAM_RECT = 0x00000010;
constexpr DWORD HHWIN_PARAM_SHOWSTATE = 0x00000040;
constexpr DWORD HHWIN_PARAM_TB_FLAGS = 0x00000100;
constexpr DWORD HHWIN_PARAM_EXPANSION = 0x00000200;
constexpr DWORD HHWIN_PARAM_TABPOS = 0x00000400;
constexpr DWORD HHWIN_PARAM_TABORDER = 0x00000800;
constexpr DWORD HHWIN_BUTTON_EXPAND = 0x00000002;
constexpr DWORD HHWIN_BUTTON_BACK = 0x00000004;
constexpr DWORD HHWIN_BUTTON_PRINT = 0x00002000;
constexpr int HH_MAX_TABS = 19;

// The window-type record of the help control's interface (Unicode).
struct HH_WINTYPE {
  int cbStruct;
  BOOL fUniCodeStrings;
  LPCWSTR pszType;
  DWORD fsValidMembers;
  DWORD fsWinProperties;
  LPCWSTR pszCaption;
  DWORD dwStyles;
  DWORD dwExStyles;
  RECT rcWindowPos;
  int nShowState;
  HWND hwndHelp;
  HWND hwndCaller;
  void* paInfoTypes;
  HWND hwndToolBar;
  HWND hwndNavigation;
  HWND hwndHTML;
  int iNavWidth;
  RECT rcHTML;
  LPCWSTR pszToc;
  LPCWSTR pszIndex;
  LPCWSTR pszFile;
  LPCWSTR pszHome;
  DWORD fsToolBarFlags;
  BOOL fNotExpanded;
  int curNavType;
  int tabpos;
  int idNotify;
  BYTE tabOrder[HH_MAX_TABS + 1];
  int cHistory;
  LPCWSTR pszJump1;
  LPCWSTR pszJump2;
  LPCWSTR pszUrlJump1;
  LPCWSTR pszUrlJump2;
  RECT rcMinSize;
  int cbInfoTypes;
  LPCWSTR pszCustomTabs;
};
static_assert(sizeof(HH_WINTYPE) == 280);

inline constexpr WCHAR kHtmlHelpClassKey[] = u"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}";

// HH_DISPLAY_TOPIC: `file` "<book>::/path[>type]"; the window of the type
// ("main" without one), or null when the page does not exist or the
// desktop cannot show it. HH_SET_WIN_TYPE: `file` the book, data an
// HH_WINTYPE; its type is defined for the book; answers the type's
// window (created hidden), null on failure. HH_GET_WIN_TYPE: `file`
// "<book>>type", data the address of a pointer that receives the type's
// record (the process keeps it); answers the type's window, or -1 when the
// type is not defined.
HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);

// Makes the control's class key, so that the help host finds it present.
BOOL RegisterHtmlHelpControl();

// The folder of pages that belongs to a help file.
std::string HelpPagesFolder(const std::string& helpFile);
// True when the help file's pages are installed.
bool IsHelpInstalled(const std::string& helpFile);
// The page a help command opens: for HH_HELP_CONTEXT the context's own
// page when there is one, otherwise the book's index page.
std::string HelpPageFor(const std::string& helpFile, UINT command, DWORD_PTR data);

// Opens the page for the command (HH_CLOSE_ALL does nothing; a browser
// window is not ours to close). Answers the caller's window (there is no
// help window of its own) when the page was handed to the browser, null
// when no help is installed or no browser could be started. A text popup
// needs no help file: the answer is the popup's window, which goes at the
// next click or key (or the next popup).
HWND HtmlHelpA(HWND caller, LPCSTR helpFile, UINT command, DWORD_PTR data);
