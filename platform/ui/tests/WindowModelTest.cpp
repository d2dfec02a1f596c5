/*
 * Exercises the window functions against a test window that logs its messages: a test creates
 * windows, makes a call, then compares return values or logged messages with exact expectations.
 * The log is shared, so a test that counts or orders messages clears it right before the step it
 * measures. A test ends its windows with DestroyWindow, and destroying a top window takes its
 * children along. The subclass test also keeps the former procedure and a hit counter in
 * file-level variables.
 */
#include <gtest/gtest.h>

#include "platform/base/types/WinError.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/tests/MessageLog.h"

using uitest::Log;
using uitest::Messages;

TEST(WindowModel, CreationAndDestructionSendTheirMessagesInOrder) {
  Log().clear();
  const HWND top = uitest::CreateLogWindow(u"top", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(top);
  const HWND child = uitest::CreateLogWindow(u"child", WS_CHILD | WS_VISIBLE, top);
  ASSERT_TRUE(child);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  // Messages filters the log down to the listed ids, so other messages don't disturb the
  // comparison. Both windows are created visible, which is why each run ends with WM_SHOWWINDOW.
  EXPECT_EQ(Messages({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,  // top
                               WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  Log().clear();
  EXPECT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> order;
  // The order is only meaningful together with the window, so the log is walked directly here
  // instead of through Messages, which gives ids alone.
  for (const auto& l : Log()) {
    if (l.message == WM_DESTROY || l.message == WM_NCDESTROY) order.emplace_back(l.hwnd, l.message);
  }
  // WM_DESTROY goes down the tree, WM_NCDESTROY comes back up.
  EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{
                       {top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  // The handle is stale because the child was destroyed with its parent; the send must fail with
  // an error, not reach the old procedure.
  EXPECT_EQ(SendMessageW(child, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(WindowModel, TextCrossesTheAnsiAndWideCallsInTheCodePage) {
  const HWND w = uitest::CreateLogWindow(u"");
  EXPECT_TRUE(SetWindowTextA(w, "Caf\xE9"));
  WCHAR wide[16] = {};
  EXPECT_EQ(GetWindowTextW(w, wide, 16), 4);
  EXPECT_EQ(WString(wide), u"Caf\u00E9");
  char narrow[3] = {};
  EXPECT_EQ(GetWindowTextA(w, narrow, 3), 2);  // cut to the buffer, terminated
  EXPECT_STREQ(narrow, "Ca");
  // The length is that of the full text, unaffected by the short read above.
  EXPECT_EQ(GetWindowTextLengthA(w), 4);
  DestroyWindow(w);
}

TEST(WindowModel, PropertiesStylesAndWindowLongs) {
  const HWND w = uitest::CreateLogWindow();
  int data = 0;
  EXPECT_TRUE(SetPropW(w, u"Key", &data));
  EXPECT_EQ(GetPropA(w, "KEY"), &data);  // names ignore case
  EXPECT_EQ(RemovePropW(w, u"key"), &data);
  EXPECT_EQ(GetPropW(w, u"Key"), nullptr);
  SetWindowLongPtrW(w, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 1234);
  EXPECT_EQ(GetWindowLongPtrW(w, 0), 0);  // no extra bytes
  // Zero could also be a stored value, so the last error is what tells the failed read apart.
  EXPECT_EQ(GetLastError(), 1413u);
  SetWindowLongPtrW(w, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | WS_BORDER | WS_VISIBLE));
  EXPECT_FALSE(IsWindowVisible(w)) << "writing the style never shows a window";
  DestroyWindow(w);
}

TEST(WindowModel, ClientAreaAndCoordinateMapping) {
  const HWND top = uitest::CreateLogWindow(u"top", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME);
  RECT window{}, client{};
  GetWindowRect(top, &window);
  GetClientRect(top, &client);
  EXPECT_EQ(window.left, 10);
  // The frame takes 4 on each side, so the width is 300 - 8 = 292. The height also loses 23 at the
  // top: 200 - 8 - 23 = 169.
  EXPECT_EQ(client.right, 300 - 2 * 4);
  EXPECT_EQ(client.bottom, 200 - 2 * 4 - 23);
  const HWND child = CreateWindowExW(WS_EX_CLIENTEDGE, u"TestLog", u"", WS_CHILD | WS_VISIBLE, 5, 6, 50, 40, top,
                                     reinterpret_cast<HMENU>(3), nullptr, nullptr);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  // Window position, frame, child offset and client edge add up: 10 + 4 + 5 + 2 = 21 across, and
  // 20 + 4 + 23 + 6 + 2 = 55 down.
  EXPECT_EQ(p.x, 10 + 4 + 5 + 2);
  EXPECT_EQ(p.y, 20 + 4 + 23 + 6 + 2);
  POINT q{1, 1};
  MapWindowPoints(child, top, &q, 1);
  // Both windows share the top window's client origin, so its position and frame drop out: 5 + 2 +
  // 1 = 8.
  EXPECT_EQ(q.x, 5 + 2 + 1);
  EXPECT_EQ(q.y, 6 + 2 + 1);
  // Undoes ClientToScreen on the same point, so 21 comes back as 0.
  ScreenToClient(child, &p);
  EXPECT_EQ(p.x, 0);
  // The top window was created without WS_VISIBLE; the hit tests below need it shown.
  ShowWindow(top, SW_SHOW);
  POINT inChild{10 + 4 + 5 + 10, 20 + 4 + 23 + 6 + 10};
  EXPECT_EQ(WindowFromPoint(inChild), child);
  EnableWindow(child, FALSE);
  EXPECT_EQ(WindowFromPoint(inChild), top) << "a disabled child answers for its parent";
  // A static control lets the window under it take the point unless it
  // notifies its parent of clicks.
  const HWND frame = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 100, 6, 50, 40, top,
                                     reinterpret_cast<HMENU>(4), nullptr, nullptr);
  POINT inFrame{10 + 4 + 100 + 10, 20 + 4 + 23 + 6 + 10};
  EXPECT_EQ(WindowFromPoint(inFrame), top);
  SetWindowLongPtrW(frame, GWL_STYLE, GetWindowLongPtrW(frame, GWL_STYLE) | SS_NOTIFY);
  EXPECT_EQ(WindowFromPoint(inFrame), frame);
  DestroyWindow(top);
}

namespace {

WNDPROC originalProc = nullptr;
int subclassed = 0;

// Answers one message itself and hands the rest to the procedure that was in the slot before, so
// the window keeps working.
LRESULT Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 5) {
    ++subclassed;
    return 55;
  }
  return CallWindowProcW(originalProc, hwnd, msg, wParam, lParam);
}

}  // namespace

TEST(WindowModel, SubclassingThroughTheWindowProcedureSlot) {
  const HWND w = uitest::CreateLogWindow();
  // The call returns the replaced procedure, which Subclass needs as its target for passed-on
  // messages.
  originalProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  uitest::Log().clear();
  EXPECT_EQ(SendMessageW(w, WM_USER + 5, 0, 0), 55);
  SendMessageW(w, WM_USER + 6, 0, 0);
  EXPECT_EQ(subclassed, 1);
  // The first message ended in Subclass, so the logging procedure saw only the second.
  EXPECT_EQ(Messages({WM_USER + 5, WM_USER + 6}), std::vector<UINT>{WM_USER + 6});
  DestroyWindow(w);
}

TEST(WindowModel, FocusAndCaptureTellTheWindowsInvolved) {
  const HWND top = uitest::CreateLogWindow(u"top", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  const HWND a = uitest::CreateLogWindow(u"a", WS_CHILD | WS_VISIBLE, top);
  const HWND b = uitest::CreateLogWindow(u"b", WS_CHILD | WS_VISIBLE, top);
  SetFocus(a);
  // Drops what creation and the first SetFocus logged, so that exactly two entries can be
  // expected: the loser first, then the gainer.
  Log().clear();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].hwnd, a);
  EXPECT_EQ(Log()[0].message, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(Log()[1].hwnd, b);
  EXPECT_EQ(Log()[1].message, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(GetFocus(), b);
  EnableWindow(b, FALSE);
  EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
  SetCapture(a);
  // Clears the log so that the one message counted comes from moving the capture from a to top.
  Log().clear();
  SetCapture(top);
  EXPECT_EQ(Messages({WM_CAPTURECHANGED}), std::vector<UINT>{WM_CAPTURECHANGED});
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(top);
  EXPECT_EQ(GetFocus(), nullptr);
}
