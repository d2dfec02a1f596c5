// The progress window on a real display: what it looks like, and the meter
// module running it as a program of its own while a job is printed.

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "modules/pravmeter/ProgressWindow.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/XvfbServer.h"
#include "testing/TestOutput.h"

// Last: Xlib's names (None, Status) would clash with those above.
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

// Whether a window of any program shows the title on the test's display
// now (asked on a connection of its own: each test has a server of its own).
bool Shown(const std::string& title) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    XCloseDisplay(display);
    return false;
  }
  bool shown = false;
  for (unsigned int i = 0; i < count && !shown; ++i) {
    XWindowAttributes attributes{};
    XTextProperty name{};
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
        !XGetWMName(display, children[i], &name)) {
      continue;
    }
    shown = name.value && std::string(reinterpret_cast<const char*>(name.value)) == title;
    if (name.value) XFree(name.value);
  }
  if (children) XFree(children);
  XCloseDisplay(display);
  return shown;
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

TEST_F(ProgressWindowOnDisplay, TheModuleRunsTheWindowWhileAJobPrintsAndKeepsANoticePendingUntilConfirmed) {
  HMODULE module = LoadLibraryA(PRAVMETER_MODULE_PATH);
  ASSERT_NE(module, nullptr);
  using Open = void* (*)(LPCWSTR, LPCWSTR, DWORD, const DWORD*);
  using OpenJob = DWORD (*)(void*, DWORD, const void*);
  using Set = void (*)(void*, DWORD, DWORD, const void*, DWORD);
  using Read = DWORD (*)(void*, DWORD, DWORD, DWORD*, DWORD, DWORD*);
  using Close = void (*)(void*);
  const auto open = reinterpret_cast<Open>(GetProcAddress(module, MAKEINTRESOURCEA(51)));
  const auto openJob = reinterpret_cast<OpenJob>(GetProcAddress(module, MAKEINTRESOURCEA(100)));
  const auto set = reinterpret_cast<Set>(GetProcAddress(module, MAKEINTRESOURCEA(200)));
  const auto read = reinterpret_cast<Read>(GetProcAddress(module, MAKEINTRESOURCEA(202)));
  const auto close = reinterpret_cast<Close>(GetProcAddress(module, MAKEINTRESOURCEA(2)));
  const DWORD id = 7;
  void* meter = open(u"Ondix DiscJet D1", u"port", 2, &id);
  ASSERT_NE(meter, nullptr);
  const DWORD job = openJob(meter, 1, &id);
  set(meter, job, 23, u"Summer tour.kv4", 1);
  const DWORD turnOver = 4;
  set(meter, job, 203, &turnOver, 0);
  DWORD value = 0;
  DWORD got = 0;
  ASSERT_EQ(read(meter, job, 203, &value, 4, &got), 1u);
  EXPECT_EQ(value, 4u) << "nobody has turned the sheets yet";
  close(meter);  // ends the window's input
  FreeLibrary(module);
}

// A job that ended early leaves its window up to say so, for a while or
// until the user closes it; the printing program, which closes the meter
// as its job ends, goes on at once all the same.
TEST_F(ProgressWindowOnDisplay, ClosingTheMeterNeverWaitsForAWindowThatStaysToSayHowTheJobEnded) {
  HMODULE module = LoadLibraryA(PRAVMETER_MODULE_PATH);
  ASSERT_NE(module, nullptr);
  using Open = void* (*)(LPCWSTR, LPCWSTR, DWORD, const DWORD*);
  using OpenJob = DWORD (*)(void*, DWORD, const void*);
  using Set = void (*)(void*, DWORD, DWORD, const void*, DWORD);
  using Close = void (*)(void*);
  const auto open = reinterpret_cast<Open>(GetProcAddress(module, MAKEINTRESOURCEA(51)));
  const auto openJob = reinterpret_cast<OpenJob>(GetProcAddress(module, MAKEINTRESOURCEA(100)));
  const auto set = reinterpret_cast<Set>(GetProcAddress(module, MAKEINTRESOURCEA(200)));
  const auto close = reinterpret_cast<Close>(GetProcAddress(module, MAKEINTRESOURCEA(2)));
  const DWORD id = 8;
  void* meter = open(u"Stopping Printer", u"port", 2, &id);
  ASSERT_NE(meter, nullptr);
  const DWORD job = openJob(meter, 1, &id);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!Shown("Printing on Stopping Printer") && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(Shown("Printing on Stopping Printer")) << "the window never came";
  const DWORD ended = 8;
  set(meter, job, 101, &ended, 0);
  close(meter);
  EXPECT_TRUE(Shown("Printing on Stopping Printer")) << "closing the meter waited until the window had gone";
  FreeLibrary(module);
}

}  // namespace
