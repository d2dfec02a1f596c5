// Sending, posting, queues and message loops.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/base/strings/CodePage.h"
#include "platform/system/processes/Thread.h"
#include "platform/base/runtime/Time.h"
#include "platform/base/types/WinError.h"
#include "platform/ui/backend/Backend.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/Input.h"
#include "platform/ui/detail/ThreadState.h"
#include "platform/ui/detail/WindowClass.h"
#include "platform/ui/detail/WindowTable.h"

using namespace ui::detail;

namespace {

// Each thread's ThreadState holds its posted messages, input, incoming sends, timers and quit
// flag; posting calls push under its mutex and then wake the thread. TakeMessage is the heart of
// every loop: it answers sends, then tries posted messages, input, quit, repaint and timers in
// that order. GetMessageW repeats it with a backend wait in between, while PeekMessageW and
// WaitMessage try it once. TranslateMessage puts characters back into the posted queue, and
// DispatchMessageW calls the window procedure. A send within a thread calls the procedure
// directly; one to another thread is queued there and waited for.
bool Matches(const MSG& m, HWND filter, UINT min, UINT max) {
  if ((min || max) && (m.message < min || m.message > max)) return false;
  if (filter == reinterpret_cast<HWND>(-1)) return m.hwnd == nullptr;
  if (filter) return m.hwnd == filter || IsChild(filter, m.hwnd);
  return true;
}

// A range of 0 to 0 means no filter, so every message passes.
bool InRange(UINT message, UINT min, UINT max) { return !(min || max) || (message >= min && message <= max); }

bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

bool IsMouseInput(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

// Used for messages made up when they are taken, such as repaints, so the time and cursor position
// are those of the taking, not of the cause.
MSG Stamp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  POINT pt{};
  GetCursorPos(&pt);
  return MSG{hwnd, message, wParam, lParam, GetTickCount(), pt};
}

// A key goes to the window with the focus when it is taken, as keys come
// from the keyboard: one queued for the focus of its window before the keys
// ahead of it moved the focus (Tab, Tab) follows the focus.
HWND KeyTarget(const ThreadState& t, HWND queuedFor) {
  const HWND focus = t.focus;
  if (!focus || focus == queuedFor || !IsWindow(focus) || !IsWindow(queuedFor)) return queuedFor;
  // The key follows the focus only within one top-level window; keys typed for another one stay
  // with the window they were queued for.
  return GetAncestor(focus, GA_ROOT) == GetAncestor(queuedFor, GA_ROOT) ? focus : queuedFor;
}

bool TakeFrom(std::deque<MSG>& queue, ThreadState& t, MSG* out, HWND filter, UINT min, UINT max, bool remove,
              bool isInput) {
  // Each pass handles one candidate. A key swallowed by a hook or a click that is dropped starts
  // the search afresh, as the queue may have changed while it was unlocked.
  for (;;) {
    std::unique_lock lock(t.mutex);
    auto it = std::find_if(queue.begin(), queue.end(), [&](const MSG& m) { return Matches(m, filter, min, max); });
    if (it == queue.end()) return false;
    MSG m = *it;
    if (remove) queue.erase(it);
    // The lock must go before hooks run, since a hook may post to this same thread and would need
    // the mutex. The iterator is not used past this point; only the copy is.
    lock.unlock();
    if (isInput && IsKeyMessage(m.message)) m.hwnd = KeyTarget(t, m.hwnd);
    if (isInput && IsKeyMessage(m.message) && HasHooks(WH_KEYBOARD)) {
      if (CallHooks(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, m.wParam, m.lParam) != 0) {
        // The hook swallowed the key.
        if (!remove) {
          std::lock_guard relock(t.mutex);
          auto again = std::find_if(queue.begin(), queue.end(), [&](const MSG& x) {
            return x.hwnd == m.hwnd && x.message == m.message && x.time == m.time && x.lParam == m.lParam;
          });
          if (again != queue.end()) queue.erase(again);
        }
        continue;
      }
    }
    if (remove && isInput) {
      // Key state changes only on removal, so peeking at a key and then taking it does not count
      // it twice.
      UpdateKeyState(m);
      // A disabled window, and every window inside one (the owner of a
      // modal dialog and its children), gets no clicks. (Keys go to the
      // focus, which disabling takes away from such a window.)
      if (IsMouseInput(m.message) && m.hwnd && !TakesInput(m.hwnd)) continue;
    }
    *out = m;
    return true;
  }
}

// Searches a window before its children, depth first. A window that is hidden or belongs to
// another thread ends the search of its whole branch.
bool FindPaint(HWND hwnd, DWORD thread, HWND filter, MSG* out) {
  Window* w = WindowTable::Instance().Find(hwnd);
  if (!w || w->threadId != thread || !w->IsVisible()) return false;
  // Nothing here clears these flags, so the same window is found again on each call until its
  // update is dealt with.
  if ((w->hasUpdate || w->internalPaint) && (!filter || filter == hwnd || IsChild(filter, hwnd))) {
    *out = Stamp(hwnd, WM_PAINT, 0, 0);
    return true;
  }
  const std::vector<HWND> children = w->children;
  for (HWND c : children) {
    if (FindPaint(c, thread, filter, out)) return true;
  }
  return false;
}

// The lock is held only for this test. The caller goes on to poll the backend, and input arriving
// through PostInput needs the same mutex.
bool QueuesEmpty(ThreadState& t) {
  std::lock_guard lock(t.mutex);
  return t.posted.empty() && t.input.empty();
}

bool TakeMessage(ThreadState& t, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  // Other threads may be blocked on a send to this one, so they are served before any queue, even
  // on a mere peek.
  t.RunIncomingSends();
  // Before a repaint or a timer is made up from the windows' state, what
  // the user did is taken in: a loop that always finds a repaint to do
  // (one that asks for the next) would otherwise never see the display.
  if (remove && QueuesEmpty(t)) ui::CurrentBackend().PollInput();
  bool found = TakeFrom(t.posted, t, out, filter, min, max, remove, false) ||
               TakeFrom(t.input, t, out, filter, min, max, remove, true);
  // Quit is reported only when neither queue has a match, so messages posted before
  // PostQuitMessage still get through. The window filter is not applied to it.
  if (!found && InRange(WM_QUIT, min, max)) {
    std::lock_guard lock(t.mutex);
    if (t.quitPosted) {
      *out = Stamp(nullptr, WM_QUIT, static_cast<WPARAM>(t.quitCode), 0);
      if (remove) t.quitPosted = false;
      found = true;
    }
  }
  // A filter of -1 asks for messages without a window, and a repaint always has one.
  if (!found && InRange(WM_PAINT, min, max) && filter != reinterpret_cast<HWND>(-1)) {
    for (HWND top : WindowTable::Instance().TopLevel()) {
      if (FindPaint(top, t.threadId, filter, out)) {
        found = true;
        break;
      }
    }
  }
  if (!found && InRange(WM_TIMER, min, max)) {
    const auto now = Clock::now();
    Timer* due = nullptr;
    for (auto& timer : t.timers) {
      if (timer.due > now) continue;
      const MSG probe{timer.hwnd, WM_TIMER, 0, 0, 0, {}};
      // A message without content is enough to run the window filter. Among matching timers that
      // are due, the one overdue longest wins.
      if (!Matches(probe, filter, min, max)) continue;
      if (!due || timer.due < due->due) due = &timer;
    }
    if (due) {
      *out = Stamp(due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc));
      // A timer never piles up: it fires once and is due again one period on.
      if (remove) due->due = now + std::chrono::milliseconds(due->elapseMs);
      found = true;
    }
  }
  if (!found) return false;
  if (HasHooks(WH_GETMESSAGE)) {
    // The hook gets the caller's own message and may change it, so the copy into lastMessage comes
    // after it.
    CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(out));
  }
  if (remove) t.lastMessage = *out;
  return true;
}

// Blocks until the window's thread has answered. If that thread has no state, the result is 0 at
// once.
LRESULT SendAcrossThreads(Window& w, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto target = ThreadState::ForThread(w.threadId);
  if (!target) return 0;
  ThreadState& self = ThreadState::Current();
  auto send = std::make_shared<CrossThreadSend>();
  send->hwnd = hwnd;
  send->message = msg;
  send->wParam = wParam;
  send->lParam = lParam;
  // This leads the answering thread back to the sender that is waiting for the result.
  send->sender = self.shared_from_this();
  {
    std::lock_guard lock(target->mutex);
    target->incomingSends.push_back(send);
  }
  target->Wake();
  for (;;) {
    // While waiting, this thread still answers what others send to it.
    self.RunIncomingSends();
    // The lock is taken only after the incoming sends have run, since those call window procedures
    // that may need it. The condition then covers both reasons to wake: the answer is there, or
    // another thread wants one. Thus two threads sending to each other do not block for good.
    std::unique_lock lock(self.mutex);
    if (send->done) return send->result;
    self.wake.wait(lock, [&] { return send->done || !self.incomingSends.empty(); });
    if (send->done) return send->result;
  }
}

}  // namespace

namespace ui::detail {

void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen) {
  Window* w = WindowTable::Instance().Find(hwnd);
  if (!w) return;
  auto t = ThreadState::ForThread(w->threadId);
  if (!t) return;
  // While a window holds the mouse capture, the mouse reaches it wherever
  // the pointer is, in its own client coordinates.
  const bool clientMouse = message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
  // Capture counts only while its window still exists and takes input; otherwise the message stays
  // with the window it came for. Wheel messages lie past WM_MBUTTONDBLCLK and are not redirected.
  if (clientMouse && t->capture && t->capture != hwnd && IsWindow(t->capture) && TakesInput(t->capture)) {
    hwnd = t->capture;
    POINT client = screen;
    ScreenToClient(hwnd, &client);
    // Outside the capturing window coordinates can be negative and are packed as 16-bit values:
    // (-5, 10) becomes 0x000AFFFB, to be read back as signed words.
    lParam = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
  }
  {
    std::lock_guard lock(t->mutex);
    t->input.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount(), screen});
  }
  t->Wake();
}

void PostButtonPress(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen, DWORD time) {
  Window* w = WindowTable::Instance().Find(hwnd);
  if (!w) return;
  auto t = ThreadState::ForThread(w->threadId);
  if (!t) return;
  ThreadState::Press& last = t->lastPress;
  // The unsigned difference survives a wrap of the tick count: 0x10 - 0xFFFFFFF0 is 32 ms. The
  // metrics give a full width centred on the first press, so a width of 4 allows 2 pixels either
  // way.
  const bool again = last.hwnd == hwnd && last.message == message && time - last.time <= GetDoubleClickTime() &&
                     std::abs(screen.x - last.screen.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                     std::abs(screen.y - last.screen.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  const bool wantsDouble = w->windowClass && (w->windowClass->style & CS_DBLCLKS);
  // Forgetting the press after a double click makes a third quick click count as a first one
  // again, not as a second double click.
  if (again && wantsDouble) {
    // WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK and WM_MBUTTONDBLCLK follow their
    // presses by two.
    last = ThreadState::Press{};
    PostInput(hwnd, message + 2, wParam, lParam, screen);
    return;
  }
  last = ThreadState::Press{hwnd, message, time, screen};
  PostInput(hwnd, message, wParam, lParam, screen);
}

bool TakesInput(HWND hwnd) {
  // The climb goes on only from child windows, because GetParent of a popup gives its owner. A
  // modal dialog must stay usable while its owner is disabled.
  for (HWND w = hwnd; w; w = (GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr) {
    if (!IsWindowEnabled(w)) return false;
  }
  return true;
}

// Runs when a message is taken, not when it arrives, so the key state matches what the thread has
// processed so far.
void UpdateKeyState(const MSG& msg) {
  ThreadState& t = ThreadState::Current();
  if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
    SetCursorPos(msg.pt.x, msg.pt.y);
    // The leave message is posted once, when the mouse first shows up in another window. Clearing
    // mouseTracked ends the tracking until it is set again.
    if (t.mouseTracked && msg.hwnd != t.mouseTracked) {
      PostMessageW(t.mouseTracked, WM_MOUSELEAVE, 0, 0);
      t.mouseTracked = nullptr;
    }
  }
  BYTE* keys = t.keyState;
  auto press = [&](int vk, bool down) {
    if (down) {
      // Bit 0x80 means down and bit 0x01 is the toggle, which flips only on the step from up to
      // down, so auto-repeat does not disturb it. Caps Lock goes from 0x00 to 0x81, stays there on
      // repeat, and is 0x01 once released; the next press gives 0x80 and its release 0x00.
      if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01;
      keys[vk] |= 0x80;
    } else {
      keys[vk] &= static_cast<BYTE>(~0x80);
    }
  };
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      press(static_cast<int>(msg.wParam & 0xFF), true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      press(static_cast<int>(msg.wParam & 0xFF), false);
      break;
    case WM_LBUTTONDOWN:
      press(VK_LBUTTON, true);
      break;
    case WM_LBUTTONUP:
      press(VK_LBUTTON, false);
      break;
    case WM_RBUTTONDOWN:
      press(VK_RBUTTON, true);
      break;
    case WM_RBUTTONUP:
      press(VK_RBUTTON, false);
      break;
    case WM_MBUTTONDOWN:
      press(VK_MBUTTON, true);
      break;
    case WM_MBUTTONUP:
      press(VK_MBUTTON, false);
      break;
    default:
      break;
  }
}

}  // namespace ui::detail

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  // A window procedure runs only on the thread that owns the window, so a send from elsewhere is
  // handed over.
  if (w->threadId != GetCurrentThreadId()) return SendAcrossThreads(*w, hwnd, msg, wParam, lParam);
  if (HasHooks(WH_CALLWNDPROC)) {
    CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
    CallHooks(WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&cwp));
    // The hook may have destroyed the window, so the earlier pointer must not be used any more.
    w = FindWindowObject(hwnd);
    if (!w) return 0;
  }
  return CallWindowProcW(w->proc, hwnd, msg, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessageW(GetCurrentThreadId(), msg, wParam, lParam);
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  auto t = ThreadState::ForThread(w->threadId);
  if (!t) return FALSE;
  {
    std::lock_guard lock(t->mutex);
    t->posted.push_back(MSG{hwnd, msg, wParam, lParam, GetTickCount(), {}});
  }
  t->Wake();
  return TRUE;
}

// The message carries no window, so DispatchMessageW drops it; the receiving loop has to handle it
// itself.
BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto t = ThreadState::ForThread(threadId);
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::lock_guard lock(t->mutex);
    t->posted.push_back(MSG{nullptr, msg, wParam, lParam, GetTickCount(), {}});
  }
  t->Wake();
  return TRUE;
}

// Only a flag is set, and TakeMessage makes up WM_QUIT from it later. A second call before that
// replaces the exit code. No wake is needed, as the thread is its own target.
void PostQuitMessage(int exitCode) {
  ThreadState& t = ThreadState::Current();
  std::lock_guard lock(t.mutex);
  t.quitPosted = true;
  t.quitCode = exitCode;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  // The error value -1 is not FALSE, so a loop that only tests for zero would carry on after an
  // error.
  if (!msg) return -1;
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  ThreadState& t = ThreadState::Current();
  for (;;) {
    if (TakeMessage(t, msg, hwnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    // Waits no longer than the next timer. A wake-up need not bring a message that passes the
    // filter, hence the loop.
    ui::CurrentBackend().WaitForInput(t, t.NextTimerDue());
  }
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  return TakeMessage(ThreadState::Current(), msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)
             ? TRUE
             : FALSE;
}

BOOL WaitMessage() {
  ThreadState& t = ThreadState::Current();
  MSG probe;
  // Peeks without removing, so whatever is found stays for the next call that takes messages; the
  // probe itself is thrown away.
  if (!TakeMessage(t, &probe, nullptr, 0, 0, false)) ui::CurrentBackend().WaitForInput(t, t.NextTimerDue());
  return TRUE;
}

namespace {

// Maps virtual keys as on a US keyboard; 0 means that the key gives no character.
WCHAR CharForKey(WPARAM vk, const BYTE* keys) {
  const bool shift = (keys[VK_SHIFT] & 0x80) != 0;
  const bool control = (keys[VK_CONTROL] & 0x80) != 0;
  // Caps Lock counts by its toggle bit, unlike Shift and Control, which count while held.
  const bool caps = (keys[0x14] & 0x01) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Control with a letter gives the control codes 1 to 26, so Ctrl+C is 3.
    if (control) return static_cast<WCHAR>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other out: either one alone gives a capital, both together a
    // small letter.
    return static_cast<WCHAR>((shift != caps) ? vk : vk - 'A' + 'a');
  }
  if (control) return 0;
  // The string is indexed by digit and starts with the one for 0, so Shift+2 picks '@'.
  if (vk >= '0' && vk <= '9') return shift ? u")!@#$%^&*("[vk - '0'] : static_cast<WCHAR>(vk);
  if (vk >= 0x60 && vk <= 0x69) return static_cast<WCHAR>('0' + (vk - 0x60));
  switch (vk) {
    case VK_SPACE:
      return u' ';
    case VK_RETURN:
      return u'\r';
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    case VK_ESCAPE:
      return 27;
    case 0x6A:
      return u'*';
    case VK_ADD:
      return u'+';
    case VK_SUBTRACT:
      return u'-';
    case 0x6E:
      return u'.';
    case 0x6F:
      return u'/';
    case 0xBA:
      return shift ? u':' : u';';
    case 0xBB:
      return shift ? u'+' : u'=';
    case 0xBC:
      return shift ? u'<' : u',';
    case 0xBD:
      return shift ? u'_' : u'-';
    case 0xBE:
      return shift ? u'>' : u'.';
    case 0xBF:
      return shift ? u'?' : u'/';
    case 0xC0:
      return shift ? u'~' : u'`';
    default:
      return 0;
  }
}

}  // namespace

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  ThreadState& t = ThreadState::Current();
  // Uses the key state as left by the last message taken, so translate a key before taking the
  // next message, or Shift may already have changed.
  const WCHAR c = CharForKey(msg->wParam, t.keyState);
  if (!c) return FALSE;
  const UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  std::lock_guard lock(t.mutex);
  // The character is the next thing the loop takes.
  t.posted.push_front(MSG{msg->hwnd, charMessage, c, msg->lParam, msg->time, msg->pt});
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a callback carries it in lParam and is called directly, so it works without a
  // window too.
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  Window* w = FindWindowObject(msg->hwnd);
  // The window may have gone since the message was taken, or belong to another thread, whose
  // procedures must not run here.
  if (!w || w->threadId != GetCurrentThreadId()) return 0;
  return CallWindowProcW(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetQueueStatus(UINT flags) {
  ThreadState& t = ThreadState::Current();
  DWORD status = 0;
  {
    std::lock_guard lock(t.mutex);
    if (!t.posted.empty() || t.quitPosted) status |= QS_POSTMESSAGE;
    if (!t.incomingSends.empty()) status |= QS_SENDMESSAGE;
    for (const MSG& m : t.input) {
      if (IsKeyMessage(m.message)) status |= QS_KEY;
      else if (m.message == WM_MOUSEMOVE) status |= QS_MOUSEMOVE;
      else status |= QS_MOUSEBUTTON;
    }
  }
  const auto now = Clock::now();
  for (const auto& timer : t.timers) {
    if (timer.due <= now) status |= QS_TIMER;
  }
  MSG probe;
  for (HWND top : WindowTable::Instance().TopLevel()) {
    if (FindPaint(top, t.threadId, nullptr, &probe)) {
      status |= QS_PAINT;
      break;
    }
  }
  // Both halves get the same bits, as no record is kept of what is new since the last call: a
  // waiting key, asked for with QS_KEY, gives 0x00010001.
  return (status & flags) << 16 | (status & flags);
}

BOOL InSendMessage() { return ThreadState::Current().crossThreadDepth > 0 ? TRUE : FALSE; }

DWORD GetMessageTime() { return ThreadState::Current().lastMessage.time; }

DWORD GetMessagePos() {
  const POINT pt = ThreadState::Current().lastMessage.pt;
  // x is in the low word and y in the high one, both to be read as signed: (-1, 5) gives
  // 0x0005FFFF.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  static std::mutex mutex;
  static std::map<WString, UINT> messages;
  static UINT next = 0xC000;
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WString key;
  for (const WCHAR* p = name; *p; ++p) key.push_back(WCharToUpper(*p));
  std::lock_guard lock(mutex);
  // An existing name keeps its number, since emplace does not overwrite, and next advances only
  // for new names. Starting fresh, "Foo" and "FOO" both get 0xC000 and "Bar" gets 0xC001. The
  // table is shared by all threads, and numbers are never given back.
  auto [it, added] = messages.emplace(key, next);
  if (added) ++next;
  return it->second;
}

UINT RegisterWindowMessageA(LPCSTR name) {
  // A null name becomes an empty one, which the wide call refuses with its usual error.
  const WString wide = name ? AnsiToWide(name) : WString();
  return RegisterWindowMessageW(wide.c_str());
}
