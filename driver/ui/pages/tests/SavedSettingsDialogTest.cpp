// The saved-settings dialog run as the advanced settings run it.

#include <gtest/gtest.h>

#include <string>

#include "driver/ui/pages/advanced/SavedSettingsDialog.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/ui/testing/Driver.h"

namespace {

using ui::testing::Driver;

// The tests run the saved-settings dialog modally from an owner window and steer it with scripts.
// KeepContext is the owner's procedure: at WM_INITDIALOG it puts the sheet context into DWLP_USER.
// Each script is handed to OnModal before Run, because Run returns only when the dialog has ended.
// Settings stored by one Run stay in the sheet's settings, so a second Run in the same test works
// on them.
INT_PTR KeepContext(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

class SavedSettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = sheet.Context()->resources->CreateDialog(3545, nullptr, &KeepContext,
                                                     reinterpret_cast<LPARAM>(sheet.Context()));
    ASSERT_NE(owner, nullptr);
  }
  // Runs before the fixture's members are destroyed, so the context whose address the owner holds
  // still exists while the window goes.
  void TearDown() override { DestroyWindow(owner); }
  INT_PTR Run() { return RunModalDialog(owner, &SavedSettingsDlgProc, kSavedSettingsTemplate); }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  LONG SavedCount() {
    LONG count = 0;
    sheet.Settings()->GetUsedSavedCount(&count);
    return count;
  }

  SheetTestContext sheet;
  Driver driver;
  HWND owner = nullptr;
};

TEST_F(SavedSettingsDialogTest, TheNameDecidesWhetherSaveAndDeleteAreOffered) {
  struct Case {
    const char* name;
    bool save, remove;
  };
  const Case cases[] = {
      {"  ", false, false},          // blanks only
      {"Super fine", false, false},  // a name the driver keeps for itself
      {"Glossy discs", true, true},  // a kept setting's name
      {"Glossy discs!", true, false},
  };
  driver.OnModal([&](HWND dialog) {
    driver.SetText(GetDlgItem(dialog, 3502), "Glossy discs");
    driver.SetText(GetDlgItem(dialog, 3510), "for the tray");
    driver.Click(GetDlgItem(dialog, 3503));
  });
  // The script presses neither OK nor Cancel: storing with 3503 ends the dialog by itself, with 1.
  ASSERT_EQ(Run(), 1);
  ASSERT_EQ(SavedCount(), 1);
  driver.OnModal([&](HWND dialog) {
    for (const Case& c : cases) {
      driver.SetText(GetDlgItem(dialog, 3502), c.name);
      EXPECT_EQ(Enabled(dialog, 3503), c.save) << c.name;
      EXPECT_EQ(Enabled(dialog, 3504), c.remove) << c.name;
    }
    // Typing a kept name also brings up its comment and selects its row, here row 0 as the only
    // entry.
    driver.SetText(GetDlgItem(dialog, 3502), "Glossy discs");
    EXPECT_EQ(Driver::Text(GetDlgItem(dialog, 3510)), "for the tray");
    EXPECT_EQ(SendDlgItemMessageW(dialog, 3501, LB_GETCURSEL, 0, 0), 0);
    // Of 40 characters typed the field keeps 31.
    driver.SetText(GetDlgItem(dialog, 3502), std::string(40, 'x'));
    EXPECT_EQ(Driver::Text(GetDlgItem(dialog, 3502)).size(), 31u);
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  // Cancel gives 1 here too, the same as storing did, so the result alone does not tell them
  // apart.
  EXPECT_EQ(Run(), 1);
}

TEST_F(SavedSettingsDialogTest, ReplacingAskedAndDeletingTheCurrentSettingEndsWithOne) {
  driver.OnModal([&](HWND dialog) {
    driver.SetText(GetDlgItem(dialog, 3502), "Draft discs");
    driver.Click(GetDlgItem(dialog, 3503));
  });
  ASSERT_EQ(Run(), 1);
  // The same name again, refused at the question: nothing stored, still open.
  driver.OnModal([&](HWND dialog) {
    driver.SetText(GetDlgItem(dialog, 3502), "Draft discs");
    driver.Click(GetDlgItem(dialog, 3503));
    EXPECT_TRUE(IsWindow(dialog));
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  // Set before Run, since the question appears while the script's click on 3503 is being handled.
  driver.AnswerMessageBox(IDCANCEL);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(SavedCount(), 1);

  // The current settings come from it: deleting it ends with 1.
  ASSERT_TRUE(sheet.Settings()->LoadSavedSetting(0));
  // No closing click follows 3504, because deleting the setting in use closes the dialog.
  driver.OnModal([&](HWND dialog) {
    driver.SetText(GetDlgItem(dialog, 3502), "Draft discs");
    driver.Click(GetDlgItem(dialog, 3504));
  });
  driver.AnswerMessageBox(IDOK);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(SavedCount(), 0);
}

}  // namespace
