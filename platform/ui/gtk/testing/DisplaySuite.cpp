/*
 * Starts the X server, then a window manager if asked for, then GTK, in that order because each
 * needs the one before. A failed step leaves its reason in s_why, and a later SetUp that finds no
 * current backend skips its test with it.
 */
#include "platform/ui/gtk/testing/DisplaySuite.h"

#include <cstdlib>

#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/XvfbServer.h"
#include "testing/ShortFolder.h"

namespace uitest {

XvfbServer* DisplaySuite::s_server = nullptr;
testing_support::ShortFolder* DisplaySuite::s_runtime = nullptr;
std::string DisplaySuite::s_why;

void DisplaySuite::StartDisplay(const DisplayOptions& display) {
  if (display.runtimeFolder) {
    s_runtime = new testing_support::ShortFolder("kavelo-runtime");
    setenv("XDG_RUNTIME_DIR", s_runtime->c_str(), 1);
  }
  s_server = new XvfbServer;
  if (!s_server->Start(&s_why)) return;
  // GDK reads this variable as it opens the display, so it must be set before GtkBackend::Start.
  if (display.coreEvents) setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
  if (display.windowManager && !s_server->StartWindowManager(OutputFolder() + "/window-manager.log", &s_why)) return;
  if (!ui::GtkBackend::Start()) s_why = "GTK cannot open the display";
}

void DisplaySuite::TearDownTestSuite() {
  ui::SetBackend(nullptr);
  delete s_server;
  s_server = nullptr;
  delete s_runtime;
  s_runtime = nullptr;
}

void DisplaySuite::SetUp() {
  if (!ui::GtkBackend::Current()) GTEST_SKIP() << "no display: " << s_why;
}

}  // namespace uitest
