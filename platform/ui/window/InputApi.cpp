// Focus, mouse capture, key state, the cursor and mouse tracking.

#include <array>
#include <atomic>

#include "platform/system/processes/Thread.h"
#include "platform/base/types/WinError.h"
#include "platform/ui/backend/Backend.h"
#include "platform/ui/window/StandardCursor.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/ThreadState.h"
#include "platform/ui/detail/WindowTable.h"

using namespace ui::detail;

namespace {

// Focus, capture, key state, current cursor and tracked window belong to the calling thread's
// ThreadState, while the pointer position and show count are atomics shared by the process. Focus
// and capture changes are stored first and then announced by sent messages, whose handlers may
// call back in, so SetFocus checks its state again after such steps. Standard cursor handles are
// addresses in cursorTags, whose order matches kCursorIds.
constexpr std::array<int, 14> kCursorIds{32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                         32644, 32645, 32646, 32648, 32649, 32650, 32651};
// One byte per standard cursor; a handle is the address of its byte.
std::array<BYTE, kCursorIds.size()> cursorTags{};

std::atomic<LONG> cursorX{0};
std::atomic<LONG> cursorY{0};
std::atomic<int> cursorShowCount{0};

}  // namespace

namespace ui {

// Answers 0 for null or a handle that is not in the table.
int StandardCursorId(HCURSOR cursor) {
  for (size_t i = 0; i < kCursorIds.size(); ++i) {
    if (reinterpret_cast<HCURSOR>(&cursorTags[i]) == cursor) return kCursorIds[i];
  }
  return 0;
}

}  // namespace ui

// Null clears the focus. A window of another thread is refused, as the focus is kept per thread.
HWND SetFocus(HWND hwnd) {
  ThreadState& t = ThreadState::Current();
  const HWND before = t.focus;
  if (hwnd) {
    Window* w = FindWindowObject(hwnd);
    if (!w) return nullptr;
    if (w->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // The window's top-level window becomes active first, while the focus
    // is still where it was: the window losing the activation keeps the
    // focus it had, to have it back when it is active again.
    if (before != hwnd) {
      const HWND root = GetAncestor(hwnd, GA_ROOT);
      if (root && t.active != root) SetActiveWindow(root);
      // Handlers run by the activation may have destroyed the window.
      if (!IsWindow(hwnd)) return nullptr;
    }
  }
  // Read again because the activation may have moved the focus. If it already reached hwnd, the
  // answer is the holder from before the call.
  const HWND old = t.focus;
  if (old == hwnd) return before;
  // A nonzero answer from a hook vetoes the change before anything is stored or sent, though the
  // activation above stands.
  if (HasHooks(WH_CBT) &&
      CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(old)) != 0) {
    return nullptr;
  }
  // Stored before the messages, so GetFocus inside a handler already answers the new window.
  t.focus = hwnd;
  if (old && IsWindow(old)) {
    SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    Changed(old, ui::WindowChange::Focus);
  }
  // The WM_KILLFOCUS handler may have moved the focus on or destroyed hwnd; WM_SETFOCUS must not
  // follow then.
  if (hwnd && t.focus == hwnd && IsWindow(hwnd)) {
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    if (root && t.active != root) SetActiveWindow(root);
    if (t.focus == hwnd) {
      SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
      Changed(hwnd, ui::WindowChange::Focus);
    }
  }
  return old;
}

HWND GetFocus() { return ThreadState::Current().focus; }

HWND SetCapture(HWND hwnd) {
  ThreadState& t = ThreadState::Current();
  const HWND old = t.capture;
  // An unknown window changes nothing, and the current holder is answered.
  if (hwnd && !FindWindowObject(hwnd)) return old;
  t.capture = hwnd;
  if (old && old != hwnd && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

HWND GetCapture() { return ThreadState::Current().capture; }

BOOL ReleaseCapture() {
  ThreadState& t = ThreadState::Current();
  const HWND old = t.capture;
  // Cleared before the message, so a handler calling GetCapture sees none.
  t.capture = nullptr;
  if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

SHORT GetKeyState(int virtualKey) {
  const BYTE state = ThreadState::Current().keyState[virtualKey & 0xFF];
  // Bit 0x80 (down) moves to the top bit and bit 0x01 (toggled) stays: state 0x81 gives 0x8001,
  // negative as a SHORT.
  return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) { return static_cast<SHORT>(GetKeyState(virtualKey) & 0x8000); }

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  *pt = POINT{cursorX.load(), cursorY.load()};
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  cursorX = x;
  cursorY = y;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  ThreadState& t = ThreadState::Current();
  const HCURSOR old = t.cursor;
  t.cursor = cursor;
  // The backend is told only when the handle differs from this thread's last one.
  if (old != cursor) ui::CurrentBackend().CursorChanged(cursor);
  return old;
}

HCURSOR GetCursor() { return ThreadState::Current().cursor; }

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (!instance && IS_INTRESOURCE(name)) {
    const int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    for (size_t i = 0; i < kCursorIds.size(); ++i) {
      // The same id yields the same handle each time, so handles can be compared and nothing is
      // allocated.
      if (kCursorIds[i] == id) return reinterpret_cast<HCURSOR>(&cursorTags[i]);
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // A numeric id is the same in both character forms, so it can be passed on by a cast; a real
  // string could not.
  if (IS_INTRESOURCE(name)) return LoadCursorW(instance, reinterpret_cast<LPCWSTR>(name));
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

// Answers the new count: from 0, one hide gives -1 and a following show gives 0.
int ShowCursor(BOOL show) { return show ? ++cursorShowCount : --cursorShowCount; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  if (!tme || tme->cbSize < sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ThreadState& t = ThreadState::Current();
  if (tme->dwFlags & TME_CANCEL) {
    // Cancelling for a window that is not the tracked one leaves the tracking alone.
    if (t.mouseTracked == tme->hwndTrack) t.mouseTracked = nullptr;
    return TRUE;
  }
  if (!(tme->dwFlags & TME_LEAVE)) return TRUE;
  if (!IsWindow(tme->hwndTrack)) return FALSE;
  t.mouseTracked = tme->hwndTrack;
  // A pointer already outside gets its leave message at once.
  POINT pt;
  GetCursorPos(&pt);
  const HWND under = WindowFromPoint(pt);
  if (under != tme->hwndTrack) {
    // Tracking ends before the leave message is posted; being posted, it arrives after this call
    // has returned.
    t.mouseTracked = nullptr;
    PostMessageW(tme->hwndTrack, WM_MOUSELEAVE, 0, 0);
  }
  return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

BOOL MessageBeep(UINT) {
  ui::CurrentBackend().Beep();
  return TRUE;
}
