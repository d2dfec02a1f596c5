// The media dialogs run as the pages run them (modal, with the page's
// context), answered by a script.

#include <gtest/gtest.h>

#include "driver/ui/pages/main/MediaDialogs.h"
#include "driver/ui/pages/shared/MessageFlags.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/ui/testing/Driver.h"

namespace {

using ui::testing::Driver;

// Runs the media dialogs modally over an owner that holds the sheet context, and checks their
// results and the settings they leave. KeepContext is the owner's procedure: it stores the
// creation parameter in DWLP_USER and does nothing else. Each script is queued with OnModal before
// RunModalDialog, which returns only after the script has closed the dialog. The settings last for
// a whole test, so a second dialog starts from what the first one left.
INT_PTR KeepContext(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// TearDown destroys the owner before the members go, so the context it points to is still there.
class MediaDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The confirmation template serves only to get a dialog window here; its own procedure is not
    // attached.
    owner = sheet.Context()->resources->CreateDialog(kMediaConfirmTemplate, nullptr, &KeepContext,
                                                     reinterpret_cast<LPARAM>(sheet.Context()));
    ASSERT_NE(owner, nullptr);
  }
  void TearDown() override { DestroyWindow(owner); }
  CDriverSettings* Settings() { return sheet.Settings(); }

  SheetTestContext sheet;
  Driver driver;
  HWND owner = nullptr;
};

TEST_F(MediaDialogsTest, TheAdviceBoxSwitchesFlag80InTheDevModeAndTheRegistry) {
  for (const bool stop : {true, false}) {
    driver.OnModal([&](HWND dialog) {
      // Clicking toggles the box, so it is clicked only when it differs from the wanted state; the
      // pass works from either start.
      if (stop != (IsDlgButtonChecked(dialog, 3542) == BST_CHECKED)) driver.Click(GetDlgItem(dialog, 3542));
      driver.Click(GetDlgItem(dialog, 3543));
    });
    EXPECT_EQ(RunModalDialog(owner, &MediaAdviceDlgProc, kMediaAdviceTemplate), 1);
    EXPECT_EQ((GetMessageFlags(Settings()) & 0x80) != 0, stop);
    EXPECT_EQ((ReadMessageFlagsValue(Settings()) & 0x80) != 0, stop);
  }
}

TEST_F(MediaDialogsTest, TheOutputPaperIsChosenOnOkAndPutBackOnCancel) {
  const LONG outputBefore = Settings()->GetOutputPaperSize();
  const LONG scalingBefore = Settings()->GetOptionFlagsD();
  // Kept outside the script because the combo box is gone once the modal call returns.
  std::string preselected;
  driver.OnModal([&](HWND dialog) {
    HWND combo = GetDlgItem(dialog, 4002);
    WCHAR text[64] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(SendMessageW(combo, CB_GETCURSEL, 0, 0)),
                 reinterpret_cast<LPARAM>(text));
    preselected = Utf16ToUtf8(text);
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_EQ(RunModalDialog(owner, &OutputPaperDlgProc, kOutputPaperTemplate), 0);
  EXPECT_EQ(preselected, "A4") << "a metric locale starts on the first metric paper";
  EXPECT_EQ(Settings()->GetOutputPaperSize(), outputBefore);
  EXPECT_EQ(Settings()->GetOptionFlagsD(), scalingBefore);

  LONG chosen = 0;
  driver.OnModal([&](HWND dialog) {
    HWND combo = GetDlgItem(dialog, 4002);
    driver.Select(combo, 1);
    // The row's item data is the paper size the settings take, not its position in the list; it
    // has to be read before OK closes the dialog.
    chosen = static_cast<LONG>(SendMessageW(combo, CB_GETITEMDATA, 1, 0));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(RunModalDialog(owner, &OutputPaperDlgProc, kOutputPaperTemplate), 1);
  EXPECT_EQ(Settings()->GetOutputPaperSize(), chosen);
  EXPECT_EQ(sheet.State()->dialogDevModeCopy, nullptr);
}

TEST_F(MediaDialogsTest, SwitchingTheEdgeOptionClearsItsSubOptions) {
  Settings()->ChangePrintFlagsC(256 | 32, 1);
  driver.OnModal([&](HWND dialog) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, 4154), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 4156), BST_CHECKED);
    // Choosing the other option unchecks 4156 immediately, before OK writes anything the test
    // looks at.
    driver.Click(GetDlgItem(dialog, 4155));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 4156), BST_UNCHECKED);
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(RunModalDialog(owner, &EdgeOptionDlgProc, kEdgeOptionTemplate), 1);
  EXPECT_FALSE(Settings()->TestPrintFlagsC(256));
  EXPECT_FALSE(Settings()->TestPrintFlagsC(32));

  // Cancel puts the flags back as they were when the dialog opened.
  driver.OnModal([&](HWND dialog) {
    // Both flags are clear after the OK above, so finding them clear again shows that these two
    // choices were dropped.
    driver.Click(GetDlgItem(dialog, 4154));
    driver.Click(GetDlgItem(dialog, 4156));
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_EQ(RunModalDialog(owner, &EdgeOptionDlgProc, kEdgeOptionTemplate), 0);
  EXPECT_FALSE(Settings()->TestPrintFlagsC(256));
  EXPECT_FALSE(Settings()->TestPrintFlagsC(32));
}

TEST_F(MediaDialogsTest, TheMediaConfirmationRefusesWithFive) {
  struct Case {
    int button;
    INT_PTR result;
  };
  // Cancel gives 5, the same as the button whose id is 5, and not its own id IDCANCEL, so a caller
  // has one value to test for a refusal.
  for (const Case& c : {Case{IDOK, 1}, Case{IDCANCEL, 5}, Case{5, 5}}) {
    driver.OnModal([&](HWND dialog) { driver.Click(GetDlgItem(dialog, c.button)); });
    EXPECT_EQ(RunModalDialog(owner, &MediaConfirmDlgProc, kMediaConfirmTemplate), c.result) << c.button;
  }
}

}  // namespace
