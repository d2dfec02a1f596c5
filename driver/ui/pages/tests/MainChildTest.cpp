// The simple settings child made as the main page makes it, on a printer of
// region W with saved settings: the saved-settings button of its mode row.

#include <gtest/gtest.h>

#include <vector>

#include "driver/ui/config/UcfFileRecords.h"
#include "driver/ui/pages/CustomControls.h"
#include "driver/ui/pages/MainChild.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/base/WideString.h"
#include "platform/ui/testing/Driver.h"

namespace {

using ui::testing::Driver;

TEST(MainChildTest, TheSavedSettingsButtonOffersTheKeptSettingsNewestFirstAndLoadsOne) {
  SheetTestContext sheet("discjet-d1", "", "[Region Setting]\nRegion=W\n");
  SheetState* state = sheet.State();
  state->regionCode = 2;
  state->messageFlag8Copy = 0x8;
  CDriverSettings* settings = sheet.Settings();
  for (const char16_t* name : {u"Disc A", u"Disc B", u"Disc C"}) {
    std::vector<BYTE> record(sizeof(ucf::SavedRecord), 0);
    settings->CopyDevMode(record.data());
    LONG number = 0;
    ASSERT_EQ(settings->StoreSaved(name, u"", record.data(), &number, 0), 1);
  }
  Driver driver;
  UiResourceServices* resources = sheet.Context()->resources;
  RegisterCustomControls(resources->ControlClassModule());
  // The page the child lives in.
  HWND page = resources->CreateDialog(3545, nullptr, [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
    return message == WM_INITDIALOG ? TRUE : FALSE;
  }, 0);
  ASSERT_NE(page, nullptr);
  HWND child = resources->CreateDialog(kMainChildTemplate, page, &MainChildProc, reinterpret_cast<LPARAM>(sheet.Context()));
  ASSERT_NE(child, nullptr);
  state->mainChild = child;
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(child, 2315)) || GetWindowLongW(GetDlgItem(child, 2315), GWL_STYLE) & WS_VISIBLE);
  ASSERT_NE(state->popupMenu, nullptr);
  ASSERT_EQ(GetMenuItemCount(state->popupMenu), 3);
  // Records are kept newest first: record 0 is "Disc C".
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetMenuItemID(state->popupMenu, i), static_cast<UINT>(14902 - i)) << i;
  EXPECT_EQ(state->popupState[1], 1) << "the mode row is laid out compactly";

  driver.AnswerMenu(14901);
  driver.Click(GetDlgItem(child, 2315));
  driver.Pump();
  EXPECT_TRUE(settings->IsSavedSettingSelected());
  WCHAR name[256] = {};
  settings->GetSelectedSavedSettingName(name, 256);
  EXPECT_EQ(Utf16ToUtf8(name), "Disc B");
  EXPECT_EQ(IsDlgButtonChecked(child, 2307), BST_CHECKED);
  DestroyWindow(child);
  DestroyWindow(page);
  UnregisterCustomControls(resources->ControlClassModule());
}

}  // namespace
