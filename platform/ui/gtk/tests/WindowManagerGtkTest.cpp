// Windows on a private X server with a window manager (openbox), as on a
// person's desktop: the manager frames each window it is shown, and tells
// of the moves the user makes. A dialog centred over its owner, and a
// message box centred over that dialog, open where the program put them,
// and their window objects stay there, however often they are shown.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/GtkFrames.h"
#include "platform/ui/gtk/testing/DisplaySuite.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/XMouse.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/testing/Driver.h"

using namespace uitest;
using std::chrono::milliseconds;

namespace {

class WindowManagerGtkTest : public DisplaySuite {
 protected:
  static void SetUpTestSuite() { StartDisplay(DisplayOptions{.windowManager = true}); }
};

// Where the watched windows' objects stood after each change of their
// place, in order.
std::map<HWND, std::vector<RECT>> places;
std::map<HWND, WNDPROC> watchedProcedures;

LRESULT Watching(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const WNDPROC next = watchedProcedures[hwnd];
  if (msg == WM_WINDOWPOSCHANGED) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    places[hwnd].push_back(rect);
  }
  return CallWindowProcW(next, hwnd, msg, wParam, lParam);
}

void Watch(HWND hwnd) {
  watchedProcedures[hwnd] =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Watching)));
}

INT_PTR PlainDialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

HWND ShowDialog(DWORD style, short x, short y, short cx, short cy, const char16_t* title, HWND owner) {
  const ui::DialogTemplateBuilder b(style | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, x, y, cx, cy, title);
  const std::vector<BYTE> bytes = b.Build();
  return CreateDialogIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes), owner, PlainDialog, 0);
}

// Handles every event the X server has made until now, and the changes of
// the window objects they bring.
void HandleEventsSoFar() {
  gdk_display_sync(gdk_display_get_default());
  ui::GtkBackend::Settle();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The window on the screen, as a person sees it: in the window manager's
// frame, and the frame shown. Until the manager comes to a window just
// shown, it stands where GTK made it; the manager then carries out the
// program's move, frames the window in a frame made at the screen's corner
// and shows the frame only once it has put it in its place, however long a
// busy machine keeps the manager waiting. The events of the showing (the
// server's own configure events of the framing among them) are handled
// before it answers. False when it never stood there.
bool Framed(HWND hwnd) {
  GtkWidget* widget = ui::GtkBackend::Current()->WidgetOf(hwnd);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    GdkWindow* window = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (window != nullptr && ui::gtk::InFrame(window) &&
        ui::gtk::FrameOnScreen(ui::gtk::ScreenFrameOf(window))) {
      break;
    }
    if (std::chrono::steady_clock::now() > until) return false;
    PumpFor(milliseconds(10));
  }
  HandleEventsSoFar();
  return true;
}

// Where the window's frame stands on the screen.
POINT OnScreen(HWND hwnd) {
  POINT at{};
  gtk_window_get_position(GTK_WINDOW(ui::GtkBackend::Current()->WidgetOf(hwnd)), reinterpret_cast<gint*>(&at.x),
                          reinterpret_cast<gint*>(&at.y));
  return at;
}

// The window stands where it was put, on the screen and in its object, and
// its object was never anywhere else.
void ExpectWhereItWasPut(HWND hwnd, const RECT& put, const char* what) {
  RECT now{};
  GetWindowRect(hwnd, &now);
  EXPECT_EQ(now.left, put.left) << what << "'s window object left its place";
  EXPECT_EQ(now.top, put.top) << what << "'s window object left its place";
  for (const RECT& place : places[hwnd]) {
    EXPECT_TRUE(place.left == put.left && place.top == put.top)
        << what << "'s window object went to " << place.left << ", " << place.top << ", put at " << put.left << ", "
        << put.top;
  }
  const POINT shown = OnScreen(hwnd);
  EXPECT_TRUE(shown.x == put.left && shown.y == put.top)
      << what << " stands at " << shown.x << ", " << shown.y << " on the screen, put at " << put.left << ", "
      << put.top;
}

// Where a window of `size` stands centred over `over`.
RECT CentredOver(const RECT& over, const RECT& size) {
  const LONG width = size.right - size.left;
  const LONG height = size.bottom - size.top;
  const LONG left = over.left + ((over.right - over.left) - width) / 2;
  const LONG top = over.top + ((over.bottom - over.top) - height) / 2;
  return RECT{left, top, left + width, top + height};
}

}  // namespace

// The window manager frames a window just shown at the screen's corner and
// puts it in its place only then: that corner is no place the user chose.
// A dialog shown over the main window, and the message box it shows, open
// over the window they belong to and stay there, every time.
TEST_F(WindowManagerGtkTest, ADialogAndTheMessageBoxOverItOpenWhereTheProgramPutsThemEveryTime) {
  const HWND owner = ShowDialog(WS_MINIMIZEBOX, 40, 30, 400, 260, u"Main", nullptr);
  ASSERT_TRUE(owner);
  ASSERT_TRUE(Framed(owner));
  RECT ownerPlace{};
  GetWindowRect(owner, &ownerPlace);
  ui::testing::Driver driver;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    places.clear();
    const HWND dialog = ShowDialog(DS_MODALFRAME | DS_CENTER, 0, 0, 240, 130, u"Blur Settings", owner);
    ASSERT_TRUE(dialog);
    Watch(dialog);
    RECT put{};
    GetWindowRect(dialog, &put);
    EXPECT_EQ(put.left, CentredOver(ownerPlace, put).left) << "the dialog is not put over its owner";
    ASSERT_TRUE(Framed(dialog)) << "the dialog never shows";
    ExpectWhereItWasPut(dialog, put, "the dialog");

    RECT boxPut{};
    driver.OnModal([&](HWND box) {
      Watch(box);
      GetWindowRect(box, &boxPut);
      if (Framed(box)) {
        ExpectWhereItWasPut(box, boxPut, "the message box");
      } else {
        ADD_FAILURE() << "the message box never shows";
      }
      EndDialog(box, IDOK);
    });
    MessageBoxW(dialog, u"Set the strength within the range of 0 to 99.", u"Kavelo", MB_OK);
    EXPECT_EQ(boxPut.left, CentredOver(put, boxPut).left) << "the message box is not put over the dialog";
    EXPECT_EQ(boxPut.top, CentredOver(put, boxPut).top) << "the message box is not put over the dialog";
    DestroyWindow(dialog);
    if (HasFailure()) break;
  }
  DestroyWindow(owner);
  ui::GtkBackend::Settle();
}

// What the user does is still the user's: a window dragged by its title bar
// stays where it was let go, in its object too, and a dialog then opens
// over it there.
TEST_F(WindowManagerGtkTest, AWindowDraggedByItsTitleBarStaysWhereItWasLetGo) {
  const HWND owner = ShowDialog(WS_MINIMIZEBOX, 40, 30, 300, 200, u"Main", nullptr);
  ASSERT_TRUE(owner);
  ASSERT_TRUE(Framed(owner));
  RECT before{};
  GetWindowRect(owner, &before);
  const POINT shown = OnScreen(owner);
  // The title bar lies in the frame's top few pixels, above the client area.
  const int titleX = shown.x + (before.right - before.left) / 2;
  const int titleY = shown.y + 6;
  ASSERT_TRUE(DragOnScreen(titleX, titleY, titleX + 120, titleY + 70)) << "the X server makes no pointer events";
  RECT after{};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    PumpFor(milliseconds(50));
    GetWindowRect(owner, &after);
  } while (after.left == before.left && std::chrono::steady_clock::now() < until);
  PumpFor(milliseconds(300));
  GetWindowRect(owner, &after);
  EXPECT_EQ(after.left, before.left + 120);
  EXPECT_EQ(after.top, before.top + 70);
  const POINT moved = OnScreen(owner);
  EXPECT_TRUE(moved.x == after.left && moved.y == after.top)
      << "the window stands at " << moved.x << ", " << moved.y << " on the screen, its object at " << after.left
      << ", " << after.top;
  const HWND dialog = ShowDialog(DS_MODALFRAME | DS_CENTER, 0, 0, 160, 80, u"Settings", owner);
  ASSERT_TRUE(dialog);
  RECT put{};
  GetWindowRect(dialog, &put);
  EXPECT_EQ(put.left, CentredOver(after, put).left) << "the dialog is not put over where its owner was left";
  EXPECT_EQ(put.top, CentredOver(after, put).top) << "the dialog is not put over where its owner was left";
  DestroyWindow(dialog);
  DestroyWindow(owner);
  ui::GtkBackend::Settle();
}
