/*
 * Runs a horizontal slider window: it turns mouse, keyboard and timer input into a position and
 * reports changes to the parent as WM_HSCROLL. The state hangs on the window from WM_CREATE to
 * WM_DESTROY. Positions count from 0 inside, with an offset added toward the outside. Input from
 * the user ends in MoveTo, which clamps, redraws and notifies, while setting a position by command
 * redraws without notifying. The pixel layout depends on order: first the sizes, then the range,
 * then the thumb's x. Arrow keys in a dialog arrive through a message hook.
 */
#include "driver/ui/pages/controls/TrackBar.h"

#include "driver/ui/pages/controls/CustomControls.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/system/processes/Thread.h"
#include "platform/ui/window/WinUser.h"

namespace {

constexpr UINT_PTR kRepeatTimer = 99;
constexpr UINT kRepeatMs = 100;
constexpr char16_t kClassName[] = u"ODTrackBarLIB";

// The state pointer sits in the window's extra bytes, so the class must reserve room for one
// pointer. It is null before WM_CREATE and again after WM_DESTROY.
TrackBarState* StateOf(HWND window) { return reinterpret_cast<TrackBarState*>(GetWindowLongPtrW(window, 0)); }

// The window's rectangle in its parent's client area, invalidated with
// erase so that the parent's background is drawn again under the control.
void Repaint(HWND window) {
  HWND parent = GetParent(window);
  RECT rect{};
  GetWindowRect(window, &rect);
  if (parent) {
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    InvalidateRect(parent, &rect, TRUE);
  }
  InvalidateRect(window, nullptr, TRUE);
}

void MoveThumb(TrackBarState* s) { s->thumbX = TrackBarPositionToX(s, s->position); }

// Sets a range of absolute values; equal ends (and ends that make no range)
// give 0..1.
void SetRange(TrackBarState* s, LONG low, LONG high) {
  if (high <= low) {
    low = 0;
    high = 1;
  }
  // A range of 10..50 is kept as offset 10, minimum 0 and maximum 40, so an inner position of 5 is
  // 15 to the outside. The layout must come before MoveThumb, which reads the pixels per position
  // it computes.
  s->offset = low;
  s->minimum = 0;
  s->maximum = high - low;
  TrackBarLayoutRange(s);
  MoveThumb(s);
}

// Redraws the old and the new thumb area at once, then tells the parent.
void NotifyMove(HWND window, TrackBarState* s, LONG oldX) {
  MoveThumb(s);
  const LONG half = s->thumbWidth / 2;
  // Covers the thumb at both places, and RDW_UPDATENOW gets it painted before the parent handles
  // the message.
  RECT area{std::min(oldX, s->thumbX) - half - 1, s->trackY + s->o2 - 9, std::max(oldX, s->thumbX) + half + 1,
            s->trackY - s->o3 + 13};
  RedrawWindow(window, &area, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const WORD value = static_cast<WORD>(s->offset + s->position);
  HWND parent = GetParent(window);
  // Style 1 sends the value in the low word of wParam and the window in lParam. Otherwise lParam
  // packs both: value 15 from a window whose handle ends in 0x1234 gives 0x1234000F.
  if (s->notifyStyle == 1) {
    SendMessageA(parent, WM_HSCROLL, value | 0x80000u, reinterpret_cast<LPARAM>(window));
  } else {
    const auto low = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window) & 0xFFFF);
    SendMessageA(parent, WM_HSCROLL, 0, static_cast<LPARAM>(static_cast<LONG>((low << 16) | value)));
  }
}

// Moves to a position (clamped); notifies only a real change.
void MoveTo(HWND window, TrackBarState* s, LONG position) {
  position = std::clamp(position, s->minimum, s->maximum);
  if (position == s->position) return;
  const LONG oldX = s->thumbX;
  s->previousPosition = s->position;
  s->position = position;
  NotifyMove(window, s, oldX);
}

// One step toward the minimum (direction < 0) or maximum; while dragging,
// to the nearest position one pixel away from the thumb.
void Step(HWND window, TrackBarState* s, LONG direction) {
  if (direction < 0 ? s->position <= s->minimum : s->position >= s->maximum) return;
  // In a compressed range one pixel stands for several positions, so during a drag the step is
  // measured on the thumb, not the position.
  if (s->dragging)
    MoveTo(window, s, TrackBarNearestPosition(s, s->thumbX + (direction < 0 ? -1 : 1)));
  else
    MoveTo(window, s, s->position + (direction < 0 ? -1 : 1));
}

LONG Direction(LONG key) { return key == VK_LEFT || key == VK_UP ? -1 : 1; }
bool IsArrow(LONG key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

// repeatState is 0 when idle, 1 after the first press, 2 with the timer running and 3 when a
// second arrow key has joined, so there is a timer to kill from 2 on.
void StopRepeat(HWND window, TrackBarState* s) {
  if (s->repeatState >= 2) KillTimer(window, kRepeatTimer);
  s->repeatState = 0;
  s->repeatKeys[0] = s->repeatKeys[1] = 0;
}

void KeyRepeat(HWND window, TrackBarState* s, LONG key, LPARAM lParam) {
  // Bit 30 of lParam tells an auto-repeat from a new press. Holding Right steps once at the press;
  // its first auto-repeat starts the timer, which then steps every 100 ms whatever the keyboard's
  // rate. Pressing Left meanwhile turns the direction, and a third key is ignored. A repeat in
  // state 0 comes from a key already held and does nothing.
  const bool repeat = (lParam & (1 << 30)) != 0;
  switch (s->repeatState) {
    case 0:
      if (repeat) return;
      s->repeatState = 1;
      s->repeatKeys[0] = s->repeatKeys[1] = key;
      Step(window, s, Direction(key));
      return;
    case 1:
      if (repeat && key == s->repeatKeys[1]) {
        s->repeatState = 2;
        SetTimer(window, kRepeatTimer, kRepeatMs, nullptr);
      }
      return;
    case 2:
      if (key != s->repeatKeys[1]) {
        s->repeatState = 3;
        s->repeatKeys[1] = key;
      }
      return;
    default:
      return;
  }
}

void OnKeyUp(HWND window, TrackBarState* s, LONG key) {
  switch (s->repeatState) {
    case 1:
      StopRepeat(window, s);
      s->arrowKey = 0;
      return;
    case 2:
    case 3:
      // Releasing the newer key ends the repeat; releasing the older one returns to state 2 and
      // the newer key keeps stepping.
      if (key == s->repeatKeys[1]) {
        StopRepeat(window, s);
        s->arrowKey = 0;
      } else if (s->repeatState == 3) {
        s->repeatState = 2;
      }
      return;
    default:
      return;
  }
}

void OnKeyDown(HWND window, TrackBarState* s, LONG key, LPARAM lParam) {
  if (key < VK_PRIOR || key > VK_DOWN) return;
  if (IsArrow(key)) {
    s->arrowKey = 1;
    KeyRepeat(window, s, key, lParam);
    return;
  }
  const bool towardMinimum = key == VK_PRIOR || key == VK_HOME;
  if (towardMinimum ? s->position <= s->minimum : s->position >= s->maximum) return;
  if (s->dragging) {
    MoveTo(window, s, TrackBarNearestPosition(s, s->thumbX + (towardMinimum ? -1 : 1)));
  } else if (key == VK_HOME || key == VK_END) {
    MoveTo(window, s, towardMinimum ? s->minimum : s->maximum);
  } else {
    // MoveTo clamps an overshoot: from 95 with a page of 10 and a maximum of 100 it stops at 100.
    MoveTo(window, s, s->position + (towardMinimum ? -s->pageSize : s->pageSize));
  }
}

// o1 to o3 shrink the hit area along with the thumb: x within 5 pixels and y 2..22 in the large
// layout, x within 3 and y 2..15 in the small one.
bool InThumb(const TrackBarState* s, LONG x, LONG y) {
  return x >= s->thumbX - 5 + s->o1 && x <= s->thumbX + 5 - s->o1 && y >= s->trackY + s->o2 - 8 &&
         y <= s->trackY - s->o3 + 12;
}

// A press on the thumb starts a drag, with the mouse captured so that moves outside the window
// still arrive. A press elsewhere moves one page toward it.
void OnButtonDown(HWND window, TrackBarState* s, LONG x, LONG y) {
  if (InThumb(s, x, y)) {
    SetCapture(window);
    s->dragging = 1;
    Repaint(window);
  } else {
    const bool towardMinimum = x <= s->thumbX;
    if (!(towardMinimum ? s->position <= s->minimum : s->position >= s->maximum))
      MoveTo(window, s, s->position + (towardMinimum ? -s->pageSize : s->pageSize));
  }
  if (GetFocus() != window) SetFocus(window);
}

// Positions and range ends passed in or returned are absolute, with the offset included. The
// range, page, tick and mark commands change only the state, so what they alter on screen shows at
// the next paint.
LRESULT OnCommand(HWND window, TrackBarState* s, WPARAM command, LPARAM value) {
  const LONG v = static_cast<LONG>(value);
  switch (command) {
    case kTrackBarSetRange:
      SetRange(s, LOWORD(value), HIWORD(value));
      return 0;
    case kTrackBarSetPage:
      s->pageSize = v;
      return 0;
    case kTrackBarSetPosition:
      s->position = v - s->offset >= s->minimum && v - s->offset <= s->maximum ? v - s->offset : s->minimum;
      MoveThumb(s);
      Repaint(window);
      return 0;
    case kTrackBarGetPosition: return s->offset + s->position;
    case kTrackBarSetTicks:
      s->ticks = v;
      return 0;
    case kTrackBarSetMark:
      if (v - s->offset >= s->minimum && v - s->offset <= s->maximum) {
        s->mark = v - s->offset;
        return 1;
      }
      s->mark = -1;
      return 0;
    case kTrackBarSetTickFrequency:
      s->tickFrequency = v;
      return 0;
    case kTrackBarStep:
      if (v == 0 || v == 1) Step(window, s, v == 0 ? -1 : 1);
      return 0;
    case kTrackBarSetMaximum:
      SetRange(s, s->offset + s->minimum, v);
      return 0;
    case kTrackBarGetMaximum: return s->offset + s->maximum;
    case kTrackBarNotifyStyle1:
      s->notifyStyle = 1;
      return 0;
    default: return 0;
  }
}

// The thread's track-bar hooks share this procedure: the first one reached
// hands an arrow key addressed to a track bar straight to it and passes the
// message on with the code -1, so that the others leave it alone.
thread_local std::vector<HHOOK> t_hooks;  // in the order they were made

LRESULT TrackBarMessageFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code >= 0 && msg && msg->message == WM_KEYDOWN && IsArrow(static_cast<LONG>(msg->wParam))) {
    WCHAR className[20] = {};
    GetClassNameW(msg->hwnd, className, 20);
    if (lstrcmpW(className, kClassName) == 0) {
      // The message is still passed on afterwards, so the dialog may move the focus; arrowKey, set
      // by this call, makes the window procedure take it back.
      SendMessageW(msg->hwnd, WM_KEYDOWN, msg->wParam, msg->lParam);
      code = -1;
    }
  }
  return CallNextHookEx(t_hooks.empty() ? nullptr : t_hooks.front(), code, wParam, lParam);
}

void InstallHook(TrackBarState* s, HINSTANCE module) {
  s->hook = SetWindowsHookExW(WH_MSGFILTER, &TrackBarMessageFilterHook, module, GetCurrentThreadId());
  if (s->hook) t_hooks.push_back(s->hook);
}

void RemoveHook(TrackBarState* s) {
  if (!s->hook) return;
  UnhookWindowsHookEx(s->hook);
  t_hooks.erase(std::remove(t_hooks.begin(), t_hooks.end(), s->hook), t_hooks.end());
  s->hook = nullptr;
}

LRESULT OnCreate(HWND window, const CREATESTRUCTW* create) {
  // GHND zeroes the block, so fields not set below start at 0. Returning -1 makes the creation of
  // the window fail.
  HGLOBAL block = GlobalAlloc(GHND, sizeof(TrackBarState));
  auto* s = block ? static_cast<TrackBarState*>(GlobalLock(block)) : nullptr;
  if (!s) {
    if (block) GlobalFree(block);
    return -1;
  }
  SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(s));
  GetClientRect(window, &s->client);
  s->pageSize = 1;
  s->tickFrequency = 1;
  s->enabled = 1;
  TrackBarSetLayoutSizes(s);
  SetRange(s, 0, 1);
  InstallHook(s, create ? create->hInstance : nullptr);
  return 0;
}

void OnDestroy(HWND window, TrackBarState* s) {
  StopRepeat(window, s);
  if (s->dragging) ReleaseCapture();
  RemoveHook(s);
  // Cleared before the block is freed, since WM_NCDESTROY still follows and must find no state.
  SetWindowLongPtrW(window, 0, 0);
  HGLOBAL block = GlobalHandle(s);
  GlobalUnlock(block);
  GlobalFree(block);
}

}  // namespace

void TrackBarSetLayoutSizes(TrackBarState* s) {
  const LONG height = s->client.bottom - s->client.top;
  if (height > 22) {
    s->o1 = s->o2 = s->o3 = 0;
    s->thumbWidth = 14;
    s->rightMargin = 10;
    s->leftMargin = 12;
    s->trackY = 10;
  } else {
    s->o1 = 2;
    s->o2 = 3;
    s->o3 = 4;
    s->thumbWidth = 8;
    s->rightMargin = 6;
    s->leftMargin = 7;
    s->trackY = 7;
  }
  // A control narrower than its thumb and margin keeps a track of one
  // pixel, so that the range always lays out.
  s->trackWidth = std::max<LONG>(1, s->client.right - s->client.left - s->thumbWidth - s->rightMargin);
}

void TrackBarLayoutRange(TrackBarState* s) {
  // With 176 pixels for a range of 100 there is 1 pixel per position and a slack of 76. Period 2
  // uses 50 of it, period 4 another 25, and 1 is left over. In a compressed range
  // pixelsPerPosition holds positions per pixel instead: a range of 1000 gives 6, since 1000 / 6 =
  // 166 fits, and the slack of 10 goes to a period of 100.
  s->period1 = s->period2 = s->period3 = 0;
  s->leftover = 0;
  const LONG range = std::max<LONG>(1, s->maximum - s->minimum);
  const LONG width = std::max<LONG>(1, s->trackWidth);
  LONG slack = 0;
  if (width < range) {
    s->compressed = 1;
    LONG k = 2;
    while (width < range / k) ++k;
    s->pixelsPerPosition = k;
    slack = width - range / k;
  } else {
    s->compressed = 0;
    s->pixelsPerPosition = width / range;
    slack = width % range;
  }
  // Spread the slack: every p1-th position one extra pixel, then p2, p3; a
  // last single pixel stays over and shortens the channel on the right.
  LONG* periods[3] = {&s->period1, &s->period2, &s->period3};
  for (LONG* period : periods) {
    if (slack <= 1) break;
    // Starts at the rounded quotient and raises the period until its extra pixels fit, so that the
    // slack does not go negative.
    LONG p = std::max<LONG>(1, range / slack);
    while (range / p > slack) ++p;
    *period = p;
    slack -= range / p;
  }
  s->leftover = slack;
}

LONG TrackBarPositionToX(const TrackBarState* s, LONG n) {
  LONG extra = 0;
  for (LONG period : {s->period1, s->period2, s->period3}) {
    if (period == 0) break;
    extra += n > 0 ? n / period : 0;
  }
  const LONG base = s->client.left + s->leftMargin;
  if (s->compressed) return base + (s->pixelsPerPosition ? n / s->pixelsPerPosition : 0) + extra;
  return base + n * s->pixelsPerPosition + extra;
}

LONG TrackBarNearestPosition(const TrackBarState* s, LONG t) {
  if (t > TrackBarPositionToX(s, s->maximum)) return s->maximum;
  if (t < TrackBarPositionToX(s, s->minimum)) return s->minimum;
  // x never falls as i grows, so the first position at or past t and the one before it are the
  // candidates. A tie takes the later one: with neighbours at 20 and 24, t = 22 gives the one at
  // 24.
  for (LONG i = s->minimum; i <= s->maximum; ++i) {
    const LONG x = TrackBarPositionToX(s, i);
    if (x < t) continue;
    if (i > s->minimum && t - TrackBarPositionToX(s, i - 1) < x - t) return i - 1;
    return i;
  }
  return s->maximum;
}

LRESULT TrackBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return OnCreate(window, reinterpret_cast<const CREATESTRUCTW*>(lParam));
  TrackBarState* s = StateOf(window);
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      OnDestroy(window, s);
      return 0;
    case WM_SETFOCUS:
      // arrowKey means the focus has just been taken back after an arrow key; focused was not
      // cleared, so no repaint is needed.
      if (s->arrowKey) {
        s->arrowKey = 0;
      } else {
        s->focused = 1;
        Repaint(window);
      }
      return 0;
    case WM_KILLFOCUS:
      // An arrow key that made the dialog move the focus does not take it.
      if (s->arrowKey) {
        SetFocus(window);
        return 0;
      }
      // The key's release will go to another window, so the repeat has to end here.
      StopRepeat(window, s);
      if (s->dragging) {
        ReleaseCapture();
        s->dragging = 0;
      }
      s->focused = 0;
      Repaint(window);
      return 0;
    case WM_ENABLE:
      s->enabled = static_cast<LONG>(wParam);
      Repaint(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      PaintCustomControl(window, dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_KEYDOWN:
      OnKeyDown(window, s, static_cast<LONG>(wParam), lParam);
      return 0;
    case WM_KEYUP:
      OnKeyUp(window, s, static_cast<LONG>(wParam));
      return 0;
    case WM_TIMER:
      // The state is checked because a WM_TIMER already queued can still arrive after KillTimer.
      // The newest key gives the direction.
      if (wParam == kRepeatTimer && s->repeatState >= 2) Step(window, s, Direction(s->repeatKeys[1]));
      return 0;
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) && s->dragging) {
        // Read as signed: with the mouse captured, x is negative left of the window.
        const LONG x = static_cast<SHORT>(LOWORD(lParam));
        const LONG d = x - s->thumbX;
        if (!(d < 0 ? s->position <= s->minimum : d > 0 ? s->position >= s->maximum : true))
          MoveTo(window, s, TrackBarNearestPosition(s, s->thumbX + d));
      }
      return 0;
    case WM_LBUTTONDOWN:
      OnButtonDown(window, s, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (s->dragging) {
        ReleaseCapture();
        s->dragging = 0;
        Repaint(window);
      }
      return 0;
    case WM_USER: return OnCommand(window, s, wParam, lParam);
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}
