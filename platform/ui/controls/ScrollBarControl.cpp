// The scroll bar class. A user's scrolling reaches the owner as WM_HSCROLL
// or WM_VSCROLL (then SB_ENDSCROLL); the owner moves the bar itself.

#include "platform/ui/controls/BuiltinProcs.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

namespace {

// Answers the SBM_ messages from one ScrollState per window; the setters change it through Apply
// and then call Touch to record the change and repaint. A user's scrolling takes another path:
// UIM_USER_SCROLL passes it to the parent and leaves the position alone, so the thumb moves when
// the parent answers with a setter.
struct ScrollBarState : ControlState {
  ScrollState bar;
};

void Touch(HWND hwnd) {
  Changed(hwnd, WindowChange::State);
  InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ScrollBarState* s = ControlOf<ScrollBarState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      AttachControl<ScrollBarState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case SBM_SETPOS: {
      const int old = s->bar.pos;
      // The mask names the position alone; the zeros for range and page are fillers.
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
      s->bar.Apply(info);
      Touch(hwnd);
      return old;
    }
    case SBM_GETPOS:
      return s->bar.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
      s->bar.Apply(info);
      Touch(hwnd);
      return s->bar.pos;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->bar.min;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->bar.max;
      return 0;
    case SBM_SETSCROLLINFO:
      s->bar.Apply(*reinterpret_cast<const SCROLLINFO*>(lParam));
      Touch(hwnd);
      return s->bar.pos;
    case SBM_GETSCROLLINFO:
      s->bar.Fill(*reinterpret_cast<SCROLLINFO*>(lParam));
      return TRUE;
    case SBM_ENABLE_ARROWS:
      s->bar.enabled = wParam == 0;
      Touch(hwnd);
      return TRUE;
    case UIM_USER_SCROLL: {
      const UINT scrollMsg = (StyleOf(hwnd) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
      const int code = static_cast<int>(LOWORD(wParam));
      const int pos = static_cast<int>(lParam);
      // Stored before the parent is told, so it is in place while the parent handles the message.
      // The message has just 16 bits for the position: 70000 arrives as 4464.
      if (code == SB_THUMBTRACK) s->bar.trackPos = pos;
      const HWND parent = GetParent(hwnd);
      SendMessageW(parent, scrollMsg, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                   reinterpret_cast<LPARAM>(hwnd));
      // A drag is still going on after SB_THUMBTRACK, and SB_ENDSCROLL must not be followed by a
      // second one. The parent may have destroyed the bar while handling the first message, hence
      // IsWindow.
      if (code != SB_THUMBTRACK && code != SB_ENDSCROLL && IsWindow(hwnd)) {
        SendMessageW(parent, scrollMsg, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(hwnd));
      }
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
