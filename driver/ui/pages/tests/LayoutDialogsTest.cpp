// The binding and page-order dialogs of the layout child: the margin kept
// within its range (a text that is no number keeps the margin) and
// converted between its units, the page orders a layout offers, and Cancel
// putting the settings and the order back.

#include <gtest/gtest.h>

#include "driver/ui/pages/layout/BindingDialog.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/pages/layout/PageOrderDialog.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/ui/testing/Driver.h"

namespace {

// Runs the binding and page-order dialogs modally over a hidden owner window and checks the
// settings and sheet state they leave. A test first prepares the settings, then hands the driver a
// script with OnModal, then calls RunModalDialog. The script has to be queued first, because the
// modal call returns only once the script has closed the dialog. Leave and Press stand in for the
// user inside the script, and the checks after the call show what OK or Cancel kept. The owner
// carries the sheet context in DWLP_USER.
class LayoutDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class #32770 is the system's dialog class, whose windows reserve the extra bytes that
    // DWLP_USER addresses; a window of a plain class has no such slot for the context.
    owner = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(owner, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet.Context()));
  }
  void TearDown() override { DestroyWindow(owner); }

  // The focus message is sent by hand, so the dialog takes the text at once without any real
  // change of focus.
  static void Leave(HWND dialog, int id, const char16_t* text) {
    SetDlgItemTextW(dialog, id, text);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), 0);
  }
  // The range given to CheckRadioButton is the one button, so it clears no other button of the
  // group. It sends no command either, hence the BN_CLICKED after it.
  static void Press(HWND dialog, int id) {
    CheckRadioButton(dialog, id, id, id);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  static std::string Text(HWND dialog, int id) { return ui::testing::Driver::Text(GetDlgItem(dialog, id)); }

  SheetTestContext sheet;
  ui::testing::Driver driver;
  HWND owner = nullptr;
};

}  // namespace

TEST_F(LayoutDialogsTest, BindingMarginStaysInItsRangeAndChangesUnits) {
  CDriverSettings* settings = sheet.Settings();
  settings->SetDuplex(3);
  settings->ChangeUnitFlags(16, 1);  // the margin in 0.1 mm
  driver.OnModal([&](HWND dialog) {
    EXPECT_EQ(Text(dialog, 4108), "[30 ... 300]");
    Leave(dialog, 4106, u"5");
    EXPECT_EQ(Text(dialog, 4106), "30");
    Leave(dialog, 4106, u"999");
    EXPECT_EQ(Text(dialog, 4106), "300");
    EXPECT_EQ(settings->GetBindingMargin(), 300);
    // Reading only the leading digits would give 12, which the range would raise to 30; the 300
    // shows that the whole text was refused.
    Leave(dialog, 4106, u"12a");
    EXPECT_EQ(Text(dialog, 4106), "300") << "no number: the margin taken before comes back";
    EXPECT_EQ(settings->GetBindingMargin(), 300);
    // 254 tenths are 25.4 mm, exactly one inch, so the change to the other unit and back loses
    // nothing to rounding.
    Leave(dialog, 4106, u"254");
    Press(dialog, 4111);
    EXPECT_EQ(Text(dialog, 4106), "100") << "254 tenths of a millimetre are 100 hundredths of an inch";
    Press(dialog, 4110);
    EXPECT_EQ(Text(dialog, 4106), "254");
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(RunModalDialog(owner, &BindingDialogProc, 4100), IDOK);
  EXPECT_EQ(settings->GetBindingMargin(), 254);
  EXPECT_EQ(sheet.State()->dialog4100DevModeCopy, nullptr) << "OK frees the copy";
}

// What leaving the margin's field changes is told in the note under it: a
// margin past its range became the nearest it can be, and a text that is
// no whole number (a decimal comma or point, a letter) the margin taken
// before, both without a word.
TEST_F(LayoutDialogsTest, TheBindingMarginTellsWhatLeavingItsFieldChanged) {
  CDriverSettings* settings = sheet.Settings();
  settings->SetDuplex(3);
  settings->ChangeUnitFlags(16, 1);  // the margin in 0.1 mm
  const std::string range = "Enter a number from 30 to 300.";
  const std::string number = "You can only type a number here.";
  // The rows run in order in one dialog and build on each other: "-5" leaves 30, which the three
  // refused texts then bring back. "3,5" cut at the comma would also end at 30, so there only the
  // note tells a refusal from a margin put in range.
  const struct {
    const char* typed;
    const char* shown;
    std::string told;
  } cases[] = {
      {"254", "254", ""},     {"5", "30", range}, {"999", "300", range}, {"-5", "30", range},
      {"3,5", "30", number},  {"4.5", "30", number}, {"4a", "30", number}, {"120", "120", ""},
  };
  driver.OnModal([&](HWND dialog) {
    const HWND field = GetDlgItem(dialog, 4106);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      driver.SetText(field, c.typed);
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(4106, EN_KILLFOCUS), reinterpret_cast<LPARAM>(field));
      EXPECT_EQ(Text(dialog, 4106), c.shown);
      EXPECT_EQ(ui::testing::Driver::Text(ui::testing::Driver::NoteUnder(field)), c.told);
    }
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(RunModalDialog(owner, &BindingDialogProc, 4100), IDOK);
  // The last row typed is the one OK keeps.
  EXPECT_EQ(settings->GetBindingMargin(), 120);
}

TEST_F(LayoutDialogsTest, PageOrderCancelPutsSettingsAndOrderBack) {
  CDriverSettings* settings = sheet.Settings();
  settings->SetLayoutMode(3);
  SetNupPageOrder(settings, 1);
  driver.OnModal([&](HWND dialog) {
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 3575))) << "four-up offers four orders";
    Press(dialog, 3574);
    Press(dialog, 3575);
    // A press changes the order at once, before OK, so Cancel has a real change to undo.
    EXPECT_EQ(sheet.State()->pageOrderValue, 3);
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_EQ(RunModalDialog(owner, &PageOrderDialogProc, 3570), 0);
  EXPECT_EQ(GetNupPageOrder(settings), 1);
  EXPECT_EQ(sheet.State()->pageOrderValue, 1);

  // The second run starts from the restored order 1. Ending at 2 tells OK apart from both the old
  // order and the cancelled 3.
  driver.OnModal([&](HWND dialog) {
    Press(dialog, 3574);
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(RunModalDialog(owner, &PageOrderDialogProc, 3570), IDOK);
  EXPECT_EQ(GetNupPageOrder(settings), 2);
}

TEST_F(LayoutDialogsTest, TwoUpOffersTheOrdersOfItsPagesPosition) {
  CDriverSettings* settings = sheet.Settings();
  settings->SetLayoutMode(2);
  const bool landscape = settings->GetOrientation() == 2;
  // Pages are stacked when landscape and a tall printable area are both true or both false. The
  // test works this out from the settings, so it holds for whichever orientation and paper the
  // context starts with.
  const bool stacked = (landscape && IsPrintableAreaTall(settings)) || (!landscape && !IsPrintableAreaTall(settings));
  driver.OnModal([&](HWND dialog) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 3575)));
    // Exactly one of the two buttons is enabled: 3574, which chooses order 2, for stacked pages,
    // and 3572 otherwise.
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 3574)) != 0, stacked);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 3572)) != 0, !stacked);
    if (stacked) {
      EXPECT_EQ(sheet.State()->pageOrderValue, 2) << "pages one above the other have only order 2";
    }
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_EQ(RunModalDialog(owner, &PageOrderDialogProc, 3570), 0);
}
