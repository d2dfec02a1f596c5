/*
 * Checks the message queue and what hangs on it: the order of posted, sent, input, paint and timer
 * messages, double clicks, painting and thread hooks. Most tests create a window, drain the queue
 * so that messages from its creation do not count, clear the record, act, and compare the messages
 * received. Sends run the window procedure directly, while posted messages and input show up only
 * after a loop has dispatched them.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/system/processes/Thread.h"
#include "platform/ui/window/UnansweredModal.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/Input.h"
#include "platform/ui/tests/MessageLog.h"

using uitest::Log;
using uitest::Messages;

namespace {

// PeekMessage returns at once when nothing is left, so this ends where a GetMessage loop would
// wait.
void Drain() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

TEST(MessageQueue, SentMessagesRunAtOnceAndPostedOnesWaitForTheLoop) {
  const HWND w = uitest::CreateLogWindow();
  Drain();
  Log().clear();
  PostMessageW(w, WM_APP + 1, 0, 0);
  SendMessageW(w, WM_APP + 2, 0, 0);
  EXPECT_EQ(Messages({WM_APP + 1, WM_APP + 2}), std::vector<UINT>{WM_APP + 2});
  Drain();
  EXPECT_EQ(Messages({WM_APP + 1, WM_APP + 2}), (std::vector<UINT>{WM_APP + 2, WM_APP + 1}));
  DestroyWindow(w);
}

TEST(MessageQueue, TheLoopTakesPostedThenInputThenPaintThenTimers) {
  const HWND w = uitest::CreateLogWindow(u"w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Drain();
  // The four kinds are set up in the reverse of the order expected, so arrival order alone cannot
  // make the test pass. Sleeping 20 ms makes sure the 10 ms timer is already due.
  SetTimer(w, 9, 10, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  InvalidateRect(w, nullptr, FALSE);
  ui::detail::PostInput(w, WM_MOUSEMOVE, 0, 0, POINT{0, 0});
  PostMessageW(w, WM_APP, 0, 0);
  std::vector<UINT> order;
  MSG msg;
  while (order.size() < 4 && GetMessageW(&msg, nullptr, 0, 0)) {
    order.push_back(msg.message);
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_APP, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
  // Painting validated the window, so no second WM_PAINT comes.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  KillTimer(w, 9);
  DestroyWindow(w);
}

namespace {

// The mouse buttons a window of a class that may ask for double clicks got.
std::vector<UINT> buttons;

LRESULT RecordButtons(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK) buttons.push_back(msg);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND CreateButtonWindow(bool doubleClicks) {
  // The two classes share a procedure and differ only in CS_DBLCLKS. The structure is reused for
  // the second, so its style and name must be changed after the first has been registered.
  static const bool registered = [] {
    WNDCLASSEXW wc{sizeof(WNDCLASSEXW), CS_DBLCLKS, RecordButtons, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                   u"DoubleClicks", nullptr};
    RegisterClassExW(&wc);
    wc.style = 0;
    wc.lpszClassName = u"SingleClicks";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowExW(0, doubleClicks ? u"DoubleClicks" : u"SingleClicks", u"", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                         100, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

// The system's double click: a second press soon after the first and near
// it comes in its place, once, and only to a window that asks for them.
TEST(MessageQueue, ASecondPressSoonAndNearIsADoubleClickForAWindowThatAsks) {
  struct Press {
    UINT message;
    DWORD time;
    POINT at;
  };
  struct Case {
    const char* name;
    bool doubleClicks;
    std::vector<Press> presses;
    std::vector<UINT> got;
  };
  // The late press is computed from the system's own double click time, one millisecond beyond it.
  // The far press is 8 pixels to the side, against 1 pixel each way in the first case.
  const Case cases[] = {
      {"soon and near", true, {{WM_LBUTTONDOWN, 1000, {50, 50}}, {WM_LBUTTONDOWN, 1300, {51, 49}}},
       {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
      {"a third press starts anew", true,
       {{WM_LBUTTONDOWN, 1000, {50, 50}}, {WM_LBUTTONDOWN, 1100, {50, 50}}, {WM_LBUTTONDOWN, 1200, {50, 50}}},
       {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
      {"too late", true, {{WM_LBUTTONDOWN, 1000, {50, 50}}, {WM_LBUTTONDOWN, 1000 + GetDoubleClickTime() + 1, {50, 50}}},
       {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
      {"too far", true, {{WM_LBUTTONDOWN, 1000, {50, 50}}, {WM_LBUTTONDOWN, 1100, {58, 50}}},
       {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
      {"another button", true, {{WM_LBUTTONDOWN, 1000, {50, 50}}, {WM_RBUTTONDOWN, 1100, {50, 50}}},
       {WM_LBUTTONDOWN, WM_RBUTTONDOWN}},
      {"the right button", true, {{WM_RBUTTONDOWN, 1000, {50, 50}}, {WM_RBUTTONDOWN, 1100, {50, 50}}},
       {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}},
      {"a class without double clicks", false, {{WM_LBUTTONDOWN, 1000, {50, 50}}, {WM_LBUTTONDOWN, 1100, {50, 50}}},
       {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for every case keeps a press of one case from pairing with the last press of
    // the one before.
    const HWND w = CreateButtonWindow(c.doubleClicks);
    Drain();
    buttons.clear();
    for (const Press& p : c.presses) {
      // The time is passed in, so no case has to sleep. Draining after each press delivers it
      // before the next one is posted.
      ui::detail::PostButtonPress(w, p.message, 0, MAKELPARAM(p.at.x, p.at.y), p.at, p.time);
      Drain();
    }
    EXPECT_EQ(buttons, c.got);
    DestroyWindow(w);
  }
}

namespace {

int timerProcCalls = 0;
void CountTimer(HWND, UINT, UINT_PTR, DWORD) { ++timerProcCalls; }

}  // namespace

TEST(MessageQueue, TimersFireInTheLoopOncePerPeriodWithoutPilingUp) {
  const HWND w = uitest::CreateLogWindow();
  // A timer without a window ignores the id it is given and returns a new one, which is the id
  // KillTimer needs below.
  const UINT_PTR threadTimer = SetTimer(nullptr, 0, 10, CountTimer);
  EXPECT_NE(threadTimer, 0u);
  SetTimer(w, 1, 10, nullptr);
  // Six periods pass without a loop running, yet each timer is expected to fire just once in the
  // drain.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  Log().clear();
  Drain();
  EXPECT_EQ(Messages({WM_TIMER}).size(), 1u) << "a late loop sees one WM_TIMER, not a backlog";
  EXPECT_EQ(timerProcCalls, 1);
  int fired = 0;
  MSG msg;
  // Filtering on the window leaves out the thread timer, whose messages belong to no window.
  while (fired < 3 && GetMessageW(&msg, w, 0, 0)) {
    if (msg.message == WM_TIMER && msg.wParam == 1) ++fired;
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(fired, 3);
  EXPECT_TRUE(KillTimer(w, 1));
  // The timer is already gone, so killing it again reports failure.
  EXPECT_FALSE(KillTimer(w, 1));
  KillTimer(nullptr, threadTimer);
  DestroyWindow(w);
}

TEST(MessageQueue, QuitEndsGetMessageWithItsCode) {
  PostQuitMessage(3);
  MSG msg;
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST(MessageQueue, AnotherThreadsSendWaitsForTheOwnerToRunIt) {
  const HWND w = uitest::CreateLogWindow();
  Drain();
  Log().clear();
  // Starts at a value the window procedure does not return: default handling of an application
  // message gives 0, so the check below shows that the send was answered.
  LRESULT answer = -1;
  std::thread other([&] {
    PostMessageW(w, WM_APP + 1, 0, 0);
    answer = SendMessageW(w, WM_APP + 2, 0, 0);
    PostMessageW(w, WM_APP + 3, 0, 0);
  });
  // Wait until the other thread has posted and is blocked in its send.
  while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE)) std::this_thread::yield();
  MSG msg;
  // The other thread's send is run inside this call, which releases that thread, and then the
  // posted message is returned.
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 1));
  DispatchMessageW(&msg);
  // After the join, answer can be read and the third message is certain to be in the queue for
  // Drain.
  other.join();
  Drain();
  EXPECT_EQ(answer, 0);
  // The sent message ran inside GetMessage, before the posted one.
  EXPECT_EQ(Messages({WM_APP + 1, WM_APP + 2, WM_APP + 3}), (std::vector<UINT>{WM_APP + 2, WM_APP + 1, WM_APP + 3}));
  DestroyWindow(w);
}

TEST(MessageQueue, AnIdleHeadlessLoopWithNothingScriptedFailsInsteadOfHanging) {
  MSG msg;
  EXPECT_THROW(GetMessageW(&msg, nullptr, 0, 0), ui::UnansweredModal);
}

TEST(Painting, InvalidationCollectsAnUpdateRectangleUntilPainted) {
  const HWND w = uitest::CreateLogWindow(u"w", WS_POPUP | WS_VISIBLE);
  Drain();
  RECT r{};
  EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
  const RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, TRUE);
  EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
  // The update area is kept as the bounding rectangle of both: left 10 from the first, top 5 and
  // right 40 from the second, bottom 20 from the first.
  EXPECT_EQ(CRect(r), CRect(10, 5, 40, 20));
  // The band covers the full width of the area, so cutting it off leaves a rectangle with its top
  // moved from 5 to 10.
  const RECT top{0, 0, 300, 10};
  ValidateRect(w, &top);
  GetUpdateRect(w, &r, FALSE);
  EXPECT_EQ(CRect(r), CRect(10, 10, 40, 20)) << "a validated band is trimmed off";
  Log().clear();
  UpdateWindow(w);
  // The erase comes second because it is sent while WM_PAINT is being handled. It is due since one
  // of the two invalidations asked for it.
  EXPECT_EQ(Messages({WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
  ShowWindow(w, SW_HIDE);
  InvalidateRect(w, nullptr, FALSE);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "hidden windows are not painted";
  DestroyWindow(w);
}

namespace {

// The handles live outside the test because each hook procedure passes its own to CallNextHookEx.
HHOOK getHook = nullptr, callHook = nullptr, cbtHook = nullptr, keyHook = nullptr;
std::vector<UINT> callHookSaw;
int createdSeen = 0;

LRESULT GetHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  // The message is changed in place, and only when it is really being removed; a peek that leaves
  // it in the queue does not alter it.
  if (code >= 0 && wParam == PM_REMOVE && msg->message == WM_APP + 7) msg->message = WM_APP + 8;
  return CallNextHookEx(getHook, code, wParam, lParam);
}

LRESULT CallHook(int code, WPARAM wParam, LPARAM lParam) {
  callHookSaw.push_back(reinterpret_cast<CWPSTRUCT*>(lParam)->message);
  return CallNextHookEx(callHook, code, wParam, lParam);
}

LRESULT CbtHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) ++createdSeen;
  return CallNextHookEx(cbtHook, code, wParam, lParam);
}

LRESULT KeyHook(int code, WPARAM wParam, LPARAM lParam) {
  // A nonzero return without calling the next hook discards the key before any window sees it.
  if (code == HC_ACTION && wParam == 'X') return 1;
  return CallNextHookEx(keyHook, code, wParam, lParam);
}

}  // namespace

TEST(Hooks, ThreadHooksSeeAndChangeWhatTheirKindCovers) {
  // The hooks go in before the window is created, so that the CBT hook can count that creation.
  getHook = SetWindowsHookExW(WH_GETMESSAGE, GetHook, nullptr, GetCurrentThreadId());
  callHook = SetWindowsHookExW(WH_CALLWNDPROC, CallHook, nullptr, GetCurrentThreadId());
  cbtHook = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
  keyHook = SetWindowsHookExW(WH_KEYBOARD, KeyHook, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(getHook && callHook && cbtHook && keyHook);
  const HWND w = uitest::CreateLogWindow();
  EXPECT_EQ(createdSeen, 1);
  Drain();
  Log().clear();
  // Creating the window sent messages through the call hook too; they are dropped here so that
  // only the later send remains.
  callHookSaw.clear();
  PostMessageW(w, WM_APP + 7, 0, 0);
  ui::detail::PostInput(w, WM_KEYDOWN, 'X', 0, POINT{0, 0});
  ui::detail::PostInput(w, WM_KEYDOWN, 'Y', 0, POINT{0, 0});
  Drain();
  SendMessageW(w, WM_APP + 9, 0, 0);
  EXPECT_EQ(Messages({WM_APP + 7, WM_APP + 8, WM_KEYDOWN}), (std::vector<UINT>{WM_APP + 8, WM_KEYDOWN}));
  // Entry 0 is the rewritten WM_APP + 8, so entry 1 is the one key press that got through.
  EXPECT_EQ(Log()[1].wParam, static_cast<WPARAM>('Y')) << "the keyboard hook swallowed X";
  EXPECT_EQ(callHookSaw, std::vector<UINT>{WM_APP + 9}) << "posted messages do not pass the send hook";
  EXPECT_TRUE(UnhookWindowsHookEx(getHook));
  EXPECT_TRUE(UnhookWindowsHookEx(callHook));
  EXPECT_TRUE(UnhookWindowsHookEx(cbtHook));
  EXPECT_TRUE(UnhookWindowsHookEx(keyHook));
  EXPECT_FALSE(UnhookWindowsHookEx(keyHook));
  // No key-up was posted for Y, so it still counts as held; the high bit reports that.
  EXPECT_EQ(GetKeyState('Y') & 0x8000, 0x8000);
  DestroyWindow(w);
}
