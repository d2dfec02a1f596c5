// The maintenance child: which buttons the status monitor's flag and the
// model allow, and the download program's argument vector, in which no
// name from the data file can add an argument.

#include <gtest/gtest.h>

#include "driver/ui/pages/maintenance/MaintenanceChild.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/ui/testing/Driver.h"

namespace {

// Makes the maintenance child on a bare parent window to check its buttons, and separately checks
// the download arguments as a vector, without starting a program. The child gets the sheet context
// as its creation parameter, so the context is made before it and outlives it. Destroying the
// parent window destroys the child too.
HWND MakeChild(SheetTestContext& sheet, HWND page) {
  return sheet.Context()->resources->CreateDialog(CMaintenanceChild::kTemplate, page, &CMaintenanceChild::Proc,
                                                  reinterpret_cast<LPARAM>(sheet.Context()));
}

}  // namespace

TEST(MaintenanceChild, MonitorButtonsFollowTheStatusMonitorFlag) {
  for (LONG usable : {0, 1}) {
    SheetTestContext sheet;
    // Set before the child is made, since the test sends nothing afterwards that would make it
    // look at the flag again.
    sheet.State()->statusMonitorUsable = usable;
    HWND page = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 600, 500, nullptr, nullptr, nullptr, nullptr);
    HWND child = MakeChild(sheet, page);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(child, 3010)) != 0, usable == 1);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(child, 3016)) != 0, usable == 1);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(child, 3014))) << "the model has no head adjustment";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(child, 3035))) << "the data file names no download program";
    DestroyWindow(page);
  }
}

// Both names contain spaces and one contains quotes, so joining them into one command line and
// splitting it again could yield extra arguments.
TEST(MaintenanceChild, DownloadArgumentsKeepEachValueWhole) {
  SheetTestContext sheet("discjet-d1", "",
                         "[Download]\nDOWN_EXE=get \"driver\" now.bin\nDOWN_DLL=down load.so\n");
  HWND page = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 600, 500, nullptr, nullptr, nullptr, nullptr);
  const std::vector<WString> arguments = CMaintenanceChild::DownloadArguments(sheet.Context(), page);
  // The program, then three switches with one value each: 1 + 3 * 2 = 7.
  ASSERT_EQ(arguments.size(), 7u);
  EXPECT_TRUE(Utf16ToUtf8(arguments[0]).ends_with("/get \"driver\" now.bin"));
  EXPECT_EQ(arguments[1], u"/P");
  EXPECT_EQ(arguments[3], u"/R");
  EXPECT_TRUE(Utf16ToUtf8(arguments[4]).ends_with("/down load.so"));
  EXPECT_EQ(arguments[5], u"/W");
  EXPECT_EQ(arguments[6].size(), 8u);

  // A program name without a library gives no arguments at all, not a shorter vector.
  SheetTestContext withoutLibrary("discjet-d1", "", "[Download]\nDOWN_EXE=get.bin\n");
  EXPECT_TRUE(CMaintenanceChild::DownloadArguments(withoutLibrary.Context(), page).empty());
  DestroyWindow(page);
}
