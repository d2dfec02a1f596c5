// A scripted user of the driver's property sheet: the shipped printer is
// installed, the print system's DocumentProperties loads its libpravui.so,
// which shows its pages in the common property-sheet host, and a script
// answers the sheet and its dialogs as a user would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/base/WideString.h"
#include "platform/print/DriverUi.h"
#include "platform/print/WinSpool.h"
#include "platform/system/Registry.h"
#include "platform/ui/PropSheet.h"
#include "platform/ui/testing/Driver.h"
#include "tools/printer-setup/PrinterSetup.h"

namespace {

constexpr const char* kPrinter = "Ondix DiscJet D1";
constexpr size_t kDevModeSize = 1016;
constexpr size_t kUserWidthOffset = 768;

using ui::testing::Driver;

// A control anywhere in the sheet (its pages and their child dialogs).
HWND FindDeep(HWND root, int id) {
  if (HWND direct = GetDlgItem(root, id)) return direct;
  for (HWND child = GetWindow(root, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (HWND found = FindDeep(child, id)) return found;
  return nullptr;
}

int FindItem(HWND combo, const char* text) {
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR item[256] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    if (Utf16ToUtf8(item) == text) return i;
  }
  return -1;
}

LONG Read32(const std::vector<BYTE>& bytes, size_t offset) {
  LONG value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

class PropertySheetSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A fresh machine: no message flags or saved values of an earlier run.
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    const std::filesystem::path folder = std::filesystem::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
    std::string message;
    ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
  }

  void SetUp() override {
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr));
  }
  void TearDown() override { ClosePrinter(printer); }

  // Shows the sheet; the answer of DocumentProperties and the DEVMODE out.
  LONG ShowSheet(std::vector<BYTE>& out) {
    out.assign(kDevModeSize, 0);
    return DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()),
                               reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_PROMPT | DM_COPY);
  }

  WString name = Utf8ToUtf16(kPrinter);
  HANDLE printer = nullptr;
  Driver driver;
};

TEST_F(PropertySheetSessionTest, TheUserSwitchesToTheAdvancedSettingsAndTheNextSheetOpensThere) {
  std::vector<BYTE> out;
  bool advancedShown = false, panelShown = false;
  driver.OnModal([&](HWND sheet) {
    driver.Click(FindDeep(sheet, 2342));  // show the preview panel
    driver.Click(FindDeep(sheet, 2343));  // advanced, asks first
  });
  driver.OnModal([&](HWND confirm) { driver.Click(GetDlgItem(confirm, 4053)); });
  driver.OnModal([&](HWND sheet) {
    advancedShown = IsWindowVisible(FindDeep(sheet, 2604)) && !IsWindowVisible(FindDeep(sheet, 2321));
    driver.Click(FindDeep(sheet, 2619));  // always open here
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  ASSERT_EQ(ShowSheet(out), IDOK);
  EXPECT_TRUE(advancedShown);

  // The panel's own box asks for it at every opening.
  driver.OnModal([&](HWND sheet) {
    advancedShown = IsWindowVisible(FindDeep(sheet, 2604));
    driver.Click(GetDlgItem(sheet, IDCANCEL));
  });
  ASSERT_EQ(ShowSheet(out), IDCANCEL);
  EXPECT_TRUE(advancedShown);
  (void)panelShown;
}

TEST_F(PropertySheetSessionTest, AUserDefinedSizeIsTypedConvertedAndHandedOut) {
  std::vector<BYTE> out;
  std::string converted;
  driver.OnModal([&](HWND sheet) {
    if (HWND back = FindDeep(sheet, 2620); back && IsWindowVisible(back)) driver.Click(back);
    HWND paper = FindDeep(sheet, 2322);
    const int user = FindItem(paper, "User-defined size");
    ASSERT_GE(user, 0);
    driver.Select(paper, user);
  });
  driver.OnModal([&](HWND dialog) {
    driver.Click(GetDlgItem(dialog, 3459));
    driver.SetText(GetDlgItem(dialog, 3456), "2100");
    driver.Click(GetDlgItem(dialog, 3460));
    converted = Driver::Text(GetDlgItem(dialog, 3456));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  driver.OnModal([&](HWND sheet) { driver.Click(GetDlgItem(sheet, IDOK)); });
  ASSERT_EQ(ShowSheet(out), IDOK);
  EXPECT_EQ(converted, "827");
  EXPECT_EQ(Read32(out, kUserWidthOffset), 827);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmPaperSize, 256);
}

}  // namespace
