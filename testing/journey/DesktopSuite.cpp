/*
 * Starts one desktop for the whole suite and shares it through statics; when the start fails,
 * s_why keeps the reason and SetUp skips each test with it.
 */
#include "testing/journey/DesktopSuite.h"

namespace journey {

Desktop* DesktopSuite::s_desktop = nullptr;
XSession* DesktopSuite::s_x = nullptr;
std::string DesktopSuite::s_why;
bool DesktopSuite::s_ready = false;

void DesktopSuite::SetUpTestSuite() {
  s_desktop = new Desktop;
  s_ready = s_desktop->Start(&s_why);
  s_x = s_ready ? &s_desktop->X() : nullptr;
}

void DesktopSuite::TearDownTestSuite() {
  s_x = nullptr;
  delete s_desktop;
  s_desktop = nullptr;
}

void DesktopSuite::SetUp() {
  if (!s_ready) GTEST_SKIP() << "no X server with a window manager: " << s_why;
}

}  // namespace journey
