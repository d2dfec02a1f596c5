// The progress bar class: a position in a range, stepped or set.

#include <algorithm>

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/controls/CommonProcs.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

namespace {

// Keeps a position, range, step and colours for each window and answers the PBM messages that read
// or change them. The position changes only through Move, which limits it to the range and
// repaints only when it really moved. Move returns the previous position, which is also the reply
// to the messages that set, shift or step it.
struct ProgressState : ControlState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  COLORREF bar = CLR_INVALID;
  COLORREF background = CLR_INVALID;
};

LRESULT Move(HWND hwnd, ProgressState& s, int pos) {
  const int old = s.pos;
  // std::clamp needs its lower bound not to exceed the upper one, so a reversed range collapses to
  // low: 50 to 10 always gives 50.
  s.pos = std::clamp(pos, s.low, std::max(s.low, s.high));
  if (s.pos != old) {
    Changed(hwnd, WindowChange::State);
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  return old;
}

}  // namespace

LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ProgressState* s = ControlOf<ProgressState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      AttachControl<ProgressState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      // The reply packs both limits into 16 bits each, so larger ones are cut; PBM_GETRANGE gives
      // them in full.
      const LRESULT old = MAKELONG(static_cast<WORD>(s->low), static_cast<WORD>(s->high));
      if (msg == PBM_SETRANGE) {
        s->low = LOWORD(static_cast<DWORD>(lParam));
        s->high = HIWORD(static_cast<DWORD>(lParam));
      } else {
        s->low = static_cast<int>(wParam);
        s->high = static_cast<int>(lParam);
      }
      // Brings the position into the new range: 80 becomes 50 when the range shrinks to 0 to 50.
      Move(hwnd, *s, s->pos);
      // Reported even if the position stayed put, because the range itself has changed.
      Changed(hwnd, WindowChange::State);
      return old;
    }
    case PBM_GETRANGE: {
      // The structure is optional; the return value alone gives one limit, chosen by wParam.
      if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = PBRANGE{s->low, s->high};
      return wParam ? s->low : s->high;
    }
    case PBM_SETPOS:
      return Move(hwnd, *s, static_cast<int>(wParam));
    case PBM_DELTAPOS:
      return Move(hwnd, *s, s->pos + static_cast<int>(wParam));
    case PBM_GETPOS:
      return s->pos;
    case PBM_SETSTEP: {
      const int old = s->step;
      s->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      // Stepping past the end starts over from the beginning.
      int next = s->pos + s->step;
      // In 0 to 100, 95 plus 10 gives 105 and wraps to 5, while landing exactly on 100 stays
      // there. A negative step mirrors this below: 5 minus 10 gives 95. Move clamps whatever a
      // step larger than the range leaves outside.
      if (next > s->high) next = s->low + (next - s->high);
      if (next < s->low) next = s->high - (s->low - next);
      return Move(hwnd, *s, next);
    }
    case PBM_SETBARCOLOR: {
      const COLORREF old = s->bar;
      s->bar = static_cast<COLORREF>(lParam);
      Changed(hwnd, WindowChange::State);
      return old;
    }
    case PBM_SETBKCOLOR: {
      const COLORREF old = s->background;
      s->background = static_cast<COLORREF>(lParam);
      Changed(hwnd, WindowChange::State);
      return old;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
