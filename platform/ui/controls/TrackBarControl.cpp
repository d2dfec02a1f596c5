// The track bar (slider) class: a position in a range with line and page
// steps and tick marks. A user's move reaches the owner as WM_HSCROLL (or
// WM_VSCROLL) with the TB_ code, then TB_ENDTRACK.

#include <algorithm>
#include <vector>

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/controls/CommonProcs.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

namespace {

// Holds a slider's position, range, step sizes, ticks and selection, and answers the TBM_ messages
// that read or set them. WM_NCCREATE attaches this state, and a message that finds none goes to
// DefWindowProcW. Key presses and UIM_USER_SCROLL go through UserMove, which stores the new
// position first and then tells the parent through Notify. A position set by a TBM_ message sends
// the parent nothing, so an owner may set it from its scroll handler without starting a loop.
struct TrackBarState : ControlState {
  int min = 0;
  int max = 100;
  int pos = 0;
  int line = 1;
  int page = 20;
  int ticFrequency = 1;
  std::vector<int> tics;
  int selStart = 0;
  int selEnd = 0;
};

// Setters that change the position, range, ticks or selection end here. The line and page sizes
// skip it, since they matter only to the next move. InvalidateRect only marks the window, so
// several setters in a row can share one repaint.
void Touch(HWND hwnd) {
  Changed(hwnd, WindowChange::State);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Notify(HWND hwnd, int code, int pos) {
  const UINT scroll = (StyleOf(hwnd) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  // Only the two thumb codes carry a position, in the 16 bits of the high word. A larger position
  // arrives cut there, while TBM_GETPOS returns it whole.
  const bool carriesPos = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
  SendMessageW(GetParent(hwnd), scroll, MAKEWPARAM(static_cast<WORD>(code), carriesPos ? static_cast<WORD>(pos) : 0),
               reinterpret_cast<LPARAM>(hwnd));
}

void UserMove(HWND hwnd, TrackBarState& s, int code, int pos) {
  int next = s.pos;
  switch (code) {
    case TB_LINEUP:
      next -= s.line;
      break;
    case TB_LINEDOWN:
      next += s.line;
      break;
    case TB_PAGEUP:
      next -= s.page;
      break;
    case TB_PAGEDOWN:
      next += s.page;
      break;
    case TB_TOP:
      next = s.min;
      break;
    case TB_BOTTOM:
      next = s.max;
      break;
    case TB_THUMBTRACK:
    case TB_THUMBPOSITION:
      next = pos;
      break;
    // An unknown code changes nothing and sends nothing.
    default:
      return;
  }
  // With the default range and page, a page down from 90 asks for 110 and stops at 100. The
  // position is stored before the parent hears of the move, so TBM_GETPOS in its handler gives the
  // new value. A move that ends where it began is still reported.
  s.pos = std::clamp(next, s.min, s.max);
  Touch(hwnd);
  if (code == TB_THUMBPOSITION) {
    // A drag that ends: the last tracking step, the drop, the end.
    Notify(hwnd, TB_THUMBTRACK, s.pos);
    // The parent's handler may have destroyed the window, so nothing more is read or sent then.
    if (!IsWindow(hwnd)) return;
  }
  Notify(hwnd, code, s.pos);
  // TB_THUMBTRACK is a step inside a drag that goes on, so it alone brings no TB_ENDTRACK.
  if (code != TB_THUMBTRACK && IsWindow(hwnd)) Notify(hwnd, TB_ENDTRACK, 0);
}

}  // namespace

LRESULT TrackBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TrackBarState* s = ControlOf<TrackBarState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      AttachControl<TrackBarState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case TBM_GETPOS:
      return s->pos;
    case TBM_SETPOS:
      s->pos = std::clamp(static_cast<int>(lParam), s->min, s->max);
      Touch(hwnd);
      return 0;
    case TBM_GETRANGEMIN:
      return s->min;
    case TBM_GETRANGEMAX:
      return s->max;
    case TBM_SETRANGE:
      // The bounds are packed as two signed 16-bit halves. The cast to short keeps the sign, so
      // 0xFFF6 becomes -10 and not 65526.
      s->min = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
      s->max = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
      // std::clamp needs ordered bounds, and a caller may set the minimum above the maximum for a
      // moment. With 50 and 10 both bounds become 50, and so does the position.
      s->pos = std::clamp(s->pos, s->min, std::max(s->min, s->max));
      Touch(hwnd);
      return 0;
    case TBM_SETRANGEMIN:
      s->min = static_cast<int>(lParam);
      s->pos = std::clamp(s->pos, s->min, std::max(s->min, s->max));
      Touch(hwnd);
      return 0;
    case TBM_SETRANGEMAX:
      s->max = static_cast<int>(lParam);
      s->pos = std::clamp(s->pos, s->min, std::max(s->min, s->max));
      Touch(hwnd);
      return 0;
    case TBM_SETTIC:
      if (lParam < s->min || lParam > s->max) return FALSE;
      s->tics.push_back(static_cast<int>(lParam));
      // Sorting after each insertion lets TBM_GETTIC index the ticks from left to right. A tick
      // set twice is kept twice.
      std::sort(s->tics.begin(), s->tics.end());
      Touch(hwnd);
      return TRUE;
    case TBM_GETTIC:
      return wParam < s->tics.size() ? s->tics[wParam] : -1;
    case TBM_CLEARTICS:
      s->tics.clear();
      Touch(hwnd);
      return 0;
    case TBM_GETNUMTICS:
      if (StyleOf(hwnd) & TBS_NOTICKS) return 0;
      // TBS_NOTICKS has been tested first and wins over this style. A range of 0 to 100 with a
      // frequency of 20 gives 100 / 20 + 1 = 6 ticks, both ends included.
      if (StyleOf(hwnd) & TBS_AUTOTICKS) return (s->max - s->min) / std::max(1, s->ticFrequency) + 1;
      // The list holds only the ticks that were set; the 2 stands for the ends of the range.
      return static_cast<LRESULT>(s->tics.size()) + 2;
    case TBM_SETTICFREQ:
      s->ticFrequency = std::max(1, static_cast<int>(wParam));
      Touch(hwnd);
      return 0;
    case TBM_SETPAGESIZE: {
      const int old = s->page;
      s->page = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE:
      return s->page;
    case TBM_SETLINESIZE: {
      const int old = s->line;
      s->line = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETLINESIZE:
      return s->line;
    case TBM_SETSEL:
      s->selStart = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
      s->selEnd = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
      Touch(hwnd);
      return 0;
    case TBM_SETSELSTART:
      s->selStart = static_cast<int>(lParam);
      Touch(hwnd);
      return 0;
    case TBM_SETSELEND:
      s->selEnd = static_cast<int>(lParam);
      Touch(hwnd);
      return 0;
    case TBM_GETSELSTART:
      return s->selStart;
    case TBM_GETSELEND:
      return s->selEnd;
    case TBM_CLEARSEL:
      s->selStart = s->selEnd = 0;
      Touch(hwnd);
      return 0;
    case UIM_USER_SCROLL:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // The position in lParam counts only for the thumb codes; the others work it out from the
      // state.
      UserMove(hwnd, *s, static_cast<int>(LOWORD(wParam)), static_cast<int>(lParam));
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
        case VK_UP:
          UserMove(hwnd, *s, TB_LINEUP, 0);
          break;
        case VK_RIGHT:
        case VK_DOWN:
          UserMove(hwnd, *s, TB_LINEDOWN, 0);
          break;
        case VK_PRIOR:
          UserMove(hwnd, *s, TB_PAGEUP, 0);
          break;
        case VK_NEXT:
          UserMove(hwnd, *s, TB_PAGEDOWN, 0);
          break;
        case VK_HOME:
          UserMove(hwnd, *s, TB_TOP, 0);
          break;
        case VK_END:
          UserMove(hwnd, *s, TB_BOTTOM, 0);
          break;
        default:
          break;
      }
      return 0;
    case WM_GETDLGCODE:
      // Keeps a dialog from taking the arrow keys to move the focus, so they arrive as WM_KEYDOWN.
      return DLGC_WANTARROWS;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
