// The progress window on a real display: what it looks like, and the meter
// module running it as a program of its own while a job is printed.

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "modules/pravmeter/ProgressWindow.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/processes/ProcessLife.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/ProcessLifeProperty.h"
#include "platform/ui/gtk/testing/XvfbServer.h"
#include "testing/TestOutput.h"

// Last: Xlib's names (None, Status) would clash with those above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

void Settle(std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < until) {
    ui::GtkBackend::Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The window of any program that shows the title on the test's display
// now, and the window it is transient for (0: none); asked on a connection
// of its own (each test has a server of its own, without a window manager).
struct ShownWindow {
  Window window = 0;
  Window transientFor = 0;
};
ShownWindow Showing(const std::string& title) {
  ShownWindow found;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return found;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    XCloseDisplay(display);
    return found;
  }
  for (unsigned int i = 0; i < count && !found.window; ++i) {
    XWindowAttributes attributes{};
    XTextProperty name{};
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
        !XGetWMName(display, children[i], &name)) {
      continue;
    }
    if (name.value && std::string(reinterpret_cast<const char*>(name.value)) == title) {
      found.window = children[i];
      XGetTransientForHint(display, children[i], &found.transientFor);
    }
    if (name.value) XFree(name.value);
  }
  if (children) XFree(children);
  XCloseDisplay(display);
  return found;
}

bool Shown(const std::string& title) { return Showing(title).window != 0; }

// Waits (a bounded while) until a window with the title shows.
bool WaitShown(const std::string& title) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!Shown(title) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return Shown(title);
}

// Whether the test's server takes the connections of the programs the
// meter starts.
bool TakesNewConnections() {
  Display* probe = XOpenDisplay(nullptr);
  if (probe) XCloseDisplay(probe);
  return probe != nullptr;
}

std::string OutputPath(const char* name) { return testing_support::TestOutputPath(name); }

class ProgressWindowOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!m_server.Start(&why)) GTEST_SKIP() << "no X server: " << why;
    if (!ui::GtkBackend::Start()) GTEST_SKIP() << "GTK cannot open the display";
  }
  void TearDown() override { ui::SetBackend(nullptr); }

  uitest::XvfbServer m_server;
};

TEST_F(ProgressWindowOnDisplay, ShowsTheSheetTheProgressAndANotice) {
  ProgressWindow window([](const std::string&) {});
  ASSERT_TRUE(window.Create());
  for (const char* line : {"printer Ondix DiscJet D1", "document Summer tour.kv4", "pages 1 3", "bands 1800 4096",
                           "left 200", "notices 4"}) {
    window.Take(line);
  }
  Settle(std::chrono::milliseconds(300));
  GtkWidget* widget = ui::GtkBackend::Current()->WidgetOf(window.Handle());
  ASSERT_TRUE(widget);
  ASSERT_TRUE(gtk_widget_get_mapped(widget));
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  EXPECT_EQ(cairo_surface_write_to_png(surface, OutputPath("pravmeter-progress.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(widget)), "Printing on Ondix DiscJet D1");
}

// The meter module's entry points, bound by ordinal as the hook binds them.
struct MeterModule {
  MeterModule() : module(LoadLibraryA(PRAVMETER_MODULE_PATH)) {}
  ~MeterModule() {
    if (module) FreeLibrary(module);
  }
  template <class Fn>
  Fn Entry(int ordinal) const {
    return reinterpret_cast<Fn>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
  }

  HMODULE module;
  void* (*open)(LPCWSTR, LPCWSTR, DWORD, const DWORD*) = Entry<decltype(open)>(51);
  DWORD (*openJob)(void*, DWORD, const void*) = Entry<decltype(openJob)>(100);
  void (*set)(void*, DWORD, DWORD, const void*, DWORD) = Entry<decltype(set)>(200);
  DWORD (*read)(void*, DWORD, DWORD, DWORD*, DWORD, DWORD*) = Entry<decltype(read)>(202);
  void (*close)(void*) = Entry<decltype(close)>(2);
};

TEST_F(ProgressWindowOnDisplay, TheModuleRunsTheWindowWhileAJobPrintsAndKeepsANoticePendingUntilConfirmed) {
  const MeterModule m;
  ASSERT_NE(m.module, nullptr);
  const DWORD id = 7;
  void* meter = m.open(u"Ondix DiscJet D1", u"port", 2, &id);
  ASSERT_NE(meter, nullptr);
  const DWORD job = m.openJob(meter, 1, &id);
  m.set(meter, job, 23, u"Summer tour.kv4", 1);
  const DWORD turnOver = 4;
  m.set(meter, job, 203, &turnOver, 0);
  DWORD value = 0;
  DWORD got = 0;
  ASSERT_EQ(m.read(meter, job, 203, &value, 4, &got), 1u);
  EXPECT_EQ(value, 4u) << "nobody has turned the sheets yet";
  m.close(meter);  // ends the window's input
}

// A job that ended early leaves its window up to say so, for a while or
// until the user closes it; the printing program, which closes the meter
// as its job ends, does not wait for the window to go. It goes on once the
// window is on the screen, though, also when the job ended before the
// window's program had shown it: what the printing program shows next (its
// message of how the job went) comes after the window, above it.
TEST_F(ProgressWindowOnDisplay, ClosingTheMeterAfterAJobEndedEarlyGoesOnOnceTheWindowShowsSoNotWhenItGoes) {
  // The window is a program of its own, which needs the test's server to
  // take new connections.
  if (!TakesNewConnections()) GTEST_SKIP() << "the test's X server takes no new connections";
  const MeterModule m;
  ASSERT_NE(m.module, nullptr);
  const DWORD id = 8;
  void* meter = m.open(u"Stopping Printer", u"port", 2, &id);
  ASSERT_NE(meter, nullptr);
  const DWORD job = m.openJob(meter, 1, &id);
  const DWORD ended = 8;
  m.set(meter, job, 101, &ended, 0);
  m.close(meter);
  EXPECT_TRUE(Shown("Printing on Stopping Printer")) << "closing the meter went on before the window showed";
  EXPECT_TRUE(WaitShown("Printing on Stopping Printer")) << "the window never came";
}

// A top-level window as a toolkit shows it: titled, with the process's id
// and the life `life` on it (this process's own when empty), and transient
// for `owner` when one is given. (Drawn with Xlib on a connection of its
// own: GTK keeps the display of the first test's server.)
Window ShowTopLevel(Display* display, const char* title, Window owner, std::string life = {}) {
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 40, 300, 200, 0, 0, 0xFFFFFF);
  XStoreName(display, window, title);
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  if (life.empty()) life = ProcessLife::Own().Text();
  XChangeProperty(display, window, XInternAtom(display, kProcessLifeProperty, False), XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(life.data()), static_cast<int>(life.size()));
  if (owner) XSetTransientForHint(display, window, owner);
  XMapWindow(display, window);
  XSync(display, False);
  return window;
}

// The window belongs to the program that prints, a process of its own:
// it is marked transient for that program's main window, also when a
// dialog of the program stands above it, so that the window manager keeps
// it above the window the program raises (a window manager gives a
// transient window no keyboard for that). The program is known by its
// life, not by its process id: a program of another pid namespace, whose
// window stands above on the same display, may have the same id.
TEST_F(ProgressWindowOnDisplay, TheWindowIsTransientForTheMainWindowOfTheProgramThatPrints) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) GTEST_SKIP() << "the test's X server takes no new connections";
  const Window designer = ShowTopLevel(display, "Designer", 0);
  ShowTopLevel(display, "A dialog of the designer", designer);
  ShowTopLevel(display, "A designer of another pid namespace", 0, std::to_string(getuid()) + ".0123456789ABCDEF");
  const MeterModule m;
  ASSERT_NE(m.module, nullptr);
  const DWORD id = 9;
  void* meter = m.open(u"Owned Printer", u"port", 2, &id);
  ASSERT_NE(meter, nullptr);
  m.openJob(meter, 1, &id);
  const bool came = WaitShown("Printing on Owned Printer");
  const ShownWindow progress = Showing("Printing on Owned Printer");
  m.close(meter);
  XCloseDisplay(display);
  ASSERT_TRUE(came) << "the window never came";
  EXPECT_EQ(progress.transientFor, designer) << "the window is not the designer's";
}

}  // namespace
