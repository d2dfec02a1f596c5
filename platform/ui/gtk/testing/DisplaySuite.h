#pragma once
// The fixture of a suite of tests that show windows through GTK: a private
// X server, with a window manager on it where the suite asks for one, and
// GTK on that server, started before the suite's first test and ended
// after its last. Each test is skipped, with the reason, where no X server
// can be had. GTK keeps the display it opened first, so a test program
// holds one such suite.

#include <gtest/gtest.h>

#include <string>

namespace testing_support {
class ShortFolder;
}

namespace uitest {

class XvfbServer;

class DisplaySuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartDisplay(DisplayOptions{}); }
  static void TearDownTestSuite();
  void SetUp() override;

  struct DisplayOptions {
    // Pointer events as the core protocol's, so that the clicks the X
    // server makes itself (its test extension) reach GTK as a person's.
    bool coreEvents = true;
    // Openbox manages the screen, framing the windows as a desktop does.
    bool windowManager = false;
    // The programs' runtime folder (XDG_RUNTIME_DIR, where the designer's
    // instance socket lies) is one of the suite's own, its path short
    // wherever the checkout lies.
    bool runtimeFolder = false;
  };
  // A suite with a display of another kind starts it from its own
  // SetUpTestSuite.
  static void StartDisplay(const DisplayOptions& display);

  static XvfbServer* s_server;
  static testing_support::ShortFolder* s_runtime;
  static std::string s_why;
};

}  // namespace uitest
