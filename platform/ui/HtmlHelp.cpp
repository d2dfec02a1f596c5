/*
 * Opens a program's help pages through the shell and shows short help texts in a popup window.
 * HtmlHelpA is the entry: it passes a text popup to ShowTextPopup, and for the page commands it
 * picks a page of the help folder and hands it to ShellExecuteA. ShowTextPopup builds a TextPopup
 * record that the window then owns through GWLP_USERDATA; PopupProc paints from it and deletes it.
 * g_popup holds the popup now up, so that a new one can close it first.
 */
#include "platform/ui/HtmlHelp.h"

#include <sys/stat.h>

#include <memory>

#include <algorithm>
#include <string>

#include "platform/base/CodePage.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/text/GdiText.h"
#include "platform/system/ResourceAccess.h"
#include "platform/system/ShellExecute.h"
#include "platform/ui/detail/Text.h"

namespace {

// A folder or a path that stat cannot read answers false; stat follows links, so a link to a
// regular file counts.
bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The text popup: one at a time, the text drawn in its colours within its
// margins; a click, a key or the loss of the focus closes it.
struct TextPopup {
  std::string text;
  COLORREF foreground = 0;
  COLORREF background = 0;
  RECT margins{};
};

constexpr WCHAR kPopupClass[] = u"KaveloHelpPopup";
HWND g_popup = nullptr;

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null while CreateWindowExW is still running, because ShowTextPopup stores the record after
  // that call returns.
  auto* popup = reinterpret_cast<TextPopup*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client{};
      GetClientRect(hwnd, &client);
      HBRUSH brush = CreateSolidBrush(popup->background);
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      SetTextColor(dc, popup->foreground);
      SetBkMode(dc, TRANSPARENT);
      RECT text{client.left + popup->margins.left, client.top + popup->margins.top,
                client.right - popup->margins.right, client.bottom - popup->margins.bottom};
      DrawTextA(dc, popup->text.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_KILLFOCUS:
      DestroyWindow(hwnd);
      return 0;
    case WM_NCDESTROY:
      // WM_NCDESTROY is the last message a window gets, so the record can go here. It is null when
      // creation failed before the record was stored, and deleting null does nothing.
      delete popup;
      if (g_popup == hwnd) g_popup = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND ShowTextPopup(HWND caller, const HH_POPUP& request) {
  if (g_popup) DestroyWindow(g_popup);
  auto popup = std::make_unique<TextPopup>();
  if (request.pszText) {
    popup->text = request.pszText;
  } else {
    char text[1024] = {};
    // The text is cut to 1023 bytes and a terminator; the zeroed buffer gives an empty text when
    // the string is missing.
    LoadStringA(request.hinst, request.idString, text, sizeof text);
    popup->text = text;
  }
  popup->foreground = request.clrForeground == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_INFOTEXT) : request.clrForeground;
  popup->background = request.clrBackground == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_INFOBK) : request.clrBackground;
  popup->margins = request.rcMargins;
  for (LONG* side : {&popup->margins.left, &popup->margins.top, &popup->margins.right, &popup->margins.bottom}) {
    // Any negative margin becomes 6, not just -1; a margin of 0 is kept.
    if (*side < 0) *side = 6;
  }
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = kPopupClass;
    // A failed registration leaves the flag false, so the next popup tries again.
    registered = RegisterClassW(&wc) != 0;
  }
  // A popup as wide as a line of 300 pixels wraps its text within; it grows
  // down to fit.
  constexpr int kWidth = 300;
  HDC screen = GetDC(nullptr);
  RECT measure{0, 0, kWidth - popup->margins.left - popup->margins.right, 0};
  // DT_CALCRECT draws nothing and sets measure.bottom to the height needed. The other flags must
  // stay the same as in WM_PAINT, or the text would wrap differently from what was measured.
  DrawTextA(screen, popup->text.c_str(), -1, &measure, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  ReleaseDC(nullptr, screen);
  // The 2 makes room for the border's line at top and bottom: a text 32 high with margins of 6
  // gives 32 + 6 + 6 + 2 = 46.
  const int height = (measure.bottom - measure.top) + popup->margins.top + popup->margins.bottom + 2;
  // The text is the window's too, for what reads windows' texts.
  const WString title = AnsiToWide(popup->text);
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, title.c_str(), WS_POPUP | WS_BORDER,
                              request.pt.x, request.pt.y, kWidth, height, caller, nullptr, nullptr, nullptr);
  // The unique_ptr still owns the record here and frees it.
  if (!hwnd) return nullptr;
  // From here the window owns the record. This must come before ShowWindow, since painting reads
  // it.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(popup.release()));
  g_popup = hwnd;
  ShowWindow(hwnd, SW_SHOW);
  SetFocus(hwnd);
  return hwnd;
}

}  // namespace

std::string HelpPagesFolder(const std::string& helpFile) {
  std::string base = helpFile;
  const size_t dot = base.rfind('.');
  const size_t slash = base.rfind('/');
  // Only a dot after the last slash starts an extension: "/opt/app.d/name.chm" gives
  // "/opt/app.d/name-help", and "/opt/app.d/name" gives the same.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  return base + "-help";
}

bool IsHelpInstalled(const std::string& helpFile) { return IsFile(HelpPagesFolder(helpFile) + "/index.html"); }

HWND HtmlHelpA(HWND caller, LPCSTR helpFile, UINT command, DWORD_PTR data) {
  if (command == HH_CLOSE_ALL) return caller;
  if (command == HH_DISPLAY_TEXT_POPUP) {
    const auto* request = reinterpret_cast<const HH_POPUP*>(data);
    return request ? ShowTextPopup(caller, *request) : nullptr;
  }
  if (!helpFile || !IsHelpInstalled(helpFile)) return nullptr;
  const std::string folder = HelpPagesFolder(helpFile);
  std::string page = folder + "/index.html";
  if (command == HH_HELP_CONTEXT) {
    // Context 12 looks for "context-12.html"; without such a page the index page stays chosen.
    const std::string context = folder + "/context-" + std::to_string(data) + ".html";
    if (IsFile(context)) page = context;
  }
  const INT_PTR result = reinterpret_cast<INT_PTR>(ShellExecuteA(caller, "open", page.c_str(), nullptr, nullptr, 1));
  // ShellExecute reports failure with values up to 32.
  if (result <= 32) return nullptr;
  // Null means failure to the caller, so a call without a window gets the desktop's.
  return caller ? caller : GetDesktopWindow();
}
