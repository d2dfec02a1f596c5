// The default handling of window messages.

#include "platform/gdi/api/Gdi.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/Geometry.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/Text.h"
#include "platform/ui/detail/ThreadState.h"
#include "platform/ui/detail/WindowClass.h"
#include "platform/ui/detail/WindowTable.h"

using namespace ui::detail;

namespace {

constexpr WPARAM SC_CLOSE = 0xF060;

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // Stores the name without calling Changed, unlike WM_SETTEXT. The TRUE that follows lets
      // creation go on.
      if (cs && cs->lpszName) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_SETTEXT:
      w->text = FromWide(reinterpret_cast<LPCWSTR>(lParam));
      // Comes after the text is stored, so whatever it reaches finds the new text.
      Changed(hwnd, ui::WindowChange::Text);
      return TRUE;
    case WM_GETTEXT:
      return CopyOut(w->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam is the sender's wish to redraw at once.
      if (LOWORD(static_cast<DWORD_PTR>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn, but the pair marks the area as painted; without it WM_PAINT would keep
      // coming.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = w->windowClass->background;
      if (!brush || !wParam) return 0;
      // A class brush may name a system colour, plus one.
      const auto value = reinterpret_cast<UINT_PTR>(brush);
      // Small values are a colour index plus one, not a handle: 16 stands for index 15.
      if (value <= 31) brush = GetSysColorBrush(static_cast<int>(value) - 1);
      const RECT client = ClientRectOf(*w);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of wParam are the system's own, so 0xF063 still counts as SC_CLOSE.
      // Going through WM_CLOSE lets the window refuse.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!(pos->flags & SWP_NOMOVE)) {
        // The casts to WORD keep negative places whole: -5 travels as 0xFFFB and GET_X_LPARAM
        // reads it back as -5.
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->rect.left), static_cast<WORD>(w->rect.top)));
      }
      // A handler of the WM_MOVE just sent may have destroyed the window, so this is checked
      // before w is used again.
      if (!(pos->flags & SWP_NOSIZE) && IsWindow(hwnd)) {
        const RECT client = ClientRectOf(*w);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
      }
      return 0;
    }
    case WM_NCHITTEST: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The message brings screen coordinates; a point outside the client area counts as caption.
      ScreenToClient(hwnd, &pt);
      const RECT client = ClientRectOf(*w);
      return PtInRect(&client, pt) ? HTCLIENT : HTCAPTION;
    }
    case WM_SETCURSOR:
      // The parent is asked first, and its non-zero answer leaves the cursor as the parent set it.
      if (w->IsChild() && SendMessageW(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) == HTCLIENT && w->windowClass->cursor) {
        SetCursor(w->windowClass->cursor);
        return TRUE;
      }
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      return FALSE;
    case WM_RBUTTONUP: {
      // A right click asks the window for its context menu.
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // WM_RBUTTONUP carries client coordinates, WM_CONTEXTMENU screen ones.
      ClientToScreen(hwnd, &pt);
      SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP:
      // These travel up to the first window that takes them.
      if (w->IsChild()) return SendMessageW(w->parent, msg, wParam, lParam);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        const HWND focus = GetFocus();
        // Takes the focus only if it is not already in this window or a descendant, so activation
        // does not pull it from a child.
        if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    case WM_NOTIFYFORMAT:
      return 2;  // NFR_UNICODE
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // Zero means no brush is supplied for the control's background.
      return 0;
    case WM_SETREDRAW:
      w->redraw = wParam != 0;
      // Repaints the whole window, since changes made while redraw was off may not be on screen.
      if (w->redraw) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    default:
      return 0;
  }
}
