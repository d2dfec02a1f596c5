#pragma once
// The fixture of a journey suite: the desktop the suite starts for itself
// before its first test and ends after its last, and each test skipped
// with the reason where no desktop can be had.

#include <gtest/gtest.h>

#include <string>

#include "testing/journey/Desktop.h"
#include "testing/journey/XSession.h"

namespace journey {

class DesktopSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  static Desktop* s_desktop;
  static XSession* s_x;  // the desktop's, while it runs
  static std::string s_why;
  static bool s_ready;
};

}  // namespace journey
