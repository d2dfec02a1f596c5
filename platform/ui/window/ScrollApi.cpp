// The scroll bars of a window (WS_HSCROLL / WS_VSCROLL) and, through SB_CTL,
// scroll-bar controls.

#include <algorithm>

#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/WindowTable.h"

using namespace ui::detail;

namespace ui::detail {

// The last position that still shows a full page. Range 0 to 99 with page 10 gives 99 - 9 = 90;
// with page 0 it is 99. A page larger than the range gives min, never less.
int ScrollState::MaxPos() const {
  const int pageSpan = page > 0 ? static_cast<int>(page) - 1 : 0;
  return std::max(min, max - pageSpan);
}

// Takes over the fields named in fMask. The order matters: the page is limited by the new range,
// and the position by both. For range 0 to 99, page 10 and position 95, the position becomes 90.
void ScrollState::Apply(const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    min = info.nMin;
    // An inverted range collapses to the single position nMin.
    max = std::max(info.nMin, info.nMax);
  }
  if (info.fMask & SIF_PAGE) {
    const int span = max - min + 1;
    page = std::min<UINT>(info.nPage, static_cast<UINT>(std::max(span, 0)));
  }
  if (info.fMask & SIF_POS) pos = info.nPos;
  // Done even when SIF_POS is absent, because a new range or page may leave the old position
  // outside. MaxPos is at least min, as std::clamp requires.
  pos = std::clamp(pos, min, MaxPos());
  trackPos = pos;
}

// Writes only the fields asked for; the others keep what the caller had in them.
void ScrollState::Fill(SCROLLINFO& info) const {
  if (info.fMask & SIF_RANGE) {
    info.nMin = min;
    info.nMax = max;
  }
  if (info.fMask & SIF_PAGE) info.nPage = page;
  if (info.fMask & SIF_POS) info.nPos = pos;
  if (info.fMask & SIF_TRACKPOS) info.nTrackPos = trackPos;
}

}  // namespace ui::detail

namespace {

// Points into the window's own record, so the result is for immediate use. Null for an unknown
// window or a bar other than SB_HORZ and SB_VERT.
ScrollState* BarOf(HWND hwnd, int bar) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  if (bar == SB_HORZ) return &w->hScroll;
  if (bar == SB_VERT) return &w->vScroll;
  return nullptr;
}

}  // namespace

// For SB_CTL hwnd is the scroll-bar control itself and the request goes to it as a message.
// Otherwise the result is the position after limiting, which may differ from info->nPos; 0 can
// also mean failure.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL) {
  if (!info) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(info)));
  ScrollState* s = BarOf(hwnd, bar);
  if (!s) return 0;
  s->Apply(*info);
  Changed(hwnd, ui::WindowChange::State);
  return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!info) return FALSE;
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  ScrollState* s = BarOf(hwnd, bar);
  if (!s) return FALSE;
  s->Fill(*info);
  return TRUE;
}

// Returns the position before the change, or 0 when the bar could not be read, since nPos starts
// as 0.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &info);
  const int old = info.nPos;
  info.fMask = SIF_POS;
  info.nPos = pos;
  SetScrollInfo(hwnd, bar, &info, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

// Goes through Apply, so the position may move too: at 80 without a page, a new range of 0 to 50
// brings it to 50.
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &info, redraw);
  return TRUE;
}

// Either pointer may be null; on failure neither target is written.
BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &info)) return FALSE;
  if (minPos) *minPos = info.nMin;
  if (maxPos) *maxPos = info.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
  DWORD bits = 0;
  if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
  if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
  const DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  // Only a real change of style goes further, so showing a visible bar again sends no WM_SIZE.
  if (style != w->style) {
    w->style = style;
    Changed(hwnd, ui::WindowChange::Style);
    RECT client{};
    // Measured after the style change, since a bar takes room from the client area; WM_SIZE then
    // lets the window lay itself out again.
    GetClientRect(hwnd, &client);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  }
  return TRUE;
}

// A bar is enabled or disabled as a whole: a nonzero arrows value, even one naming a single arrow,
// disables all of it.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  const bool enable = arrows == 0;  // ESB_ENABLE_BOTH
  if (bar == SB_CTL) return EnableWindow(hwnd, enable ? TRUE : FALSE), TRUE;
  ScrollState* s = BarOf(hwnd, static_cast<int>(bar));
  if (s) s->enabled = enable;
  return s ? TRUE : FALSE;
}
