// The head-adjustment dialog on a model with three values per row, two
// rows, three values in group 1 and two in group 2: the fields the model
// lacks are hidden, values out of range keep the dialog open, and OK
// stores the record and the groups.

#include <gtest/gtest.h>

#include "driver/ui/config/status/PrinterStatusItems.h"
#include "driver/ui/pages/maintenance/HeadAdjustDialog.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/SettingsForwarders.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/testing/Driver.h"

namespace {

class HeadAdjustDialogTest : public ::testing::Test {
 protected:
  // The low byte of flags72 is the number of values per row (0x4103 gives 3), byte77 the size of
  // group 1 and byte78 the size of group 2.
  HeadAdjustDialogTest()
      : sheet("", SheetTestContext::ModelSource("discjet-d1", "flags24=0 flags40=0x3 flags72=0x4103 byte77=3 byte78=2")) {}
  void SetUp() override {
    owner = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // Run hands over just the owner, the procedure and the template, so the sheet's context is put
    // on the owner window before the dialog opens.
    SetWindowLongPtrW(owner, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet.Context()));
  }
  void TearDown() override { DestroyWindow(owner); }
  // Blocks until the dialog closes, so a test queues its OnModal handlers and message box answers
  // first. The tests see 0 after button 3125 and IDOK after a successful OK.
  INT_PTR Run() { return RunModalDialog(owner, &CHeadAdjustDialog::Proc, CHeadAdjustDialog::kTemplate); }

  SheetTestContext sheet;
  ui::testing::Driver driver;
  HWND owner = nullptr;
};

// IsWindowVisible also needs the dialog itself to be showing, so a hidden dialog would make this
// false for every field.
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != 0; }

}  // namespace

TEST_F(HeadAdjustDialogTest, FieldsFollowTheModelsCounts) {
  driver.OnModal([&](HWND dialog) {
    for (int id : {3073, 3074, 3075, 3085, 3086, 3097, 3099, 3151, 3153, 3159, 3160})
      EXPECT_TRUE(Visible(dialog, id)) << id;
    // The hidden ids begin right after the last field in use: 3076 follows the three values 3073
    // to 3075, 3154 follows group 1, and 3161 follows the two fields of group 2.
    for (int id : {3076, 3080, 3087, 3091, 3100, 3104, 3107, 3111, 3154, 3157, 3161, 3162, 3164, 3165, 3167})
      EXPECT_FALSE(Visible(dialog, id)) << id;
    driver.Click(GetDlgItem(dialog, 3125));
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(HeadAdjustDialogTest, OutOfRangeValuesKeepTheDialogAndOkStores) {
  CDriverSettings* settings = sheet.Settings();
  auto set = [](HWND dialog, int id, const char16_t* text) { SetDlgItemTextW(dialog, id, text); };
  auto ok = [](HWND dialog) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(3124, BN_CLICKED), 0); };
  // One handler is queued per attempt at OK. A refused OK raises a message box, which takes the
  // queued IDOK, and the dialog then runs on into the next handler.
  driver.OnModal([&](HWND dialog) {
    // The status agent answers that the printer has no values: they come
    // from the registry and can be typed.
    const DWORD noReply = 1;
    SetRegistryValueById(settings, nullptr, nullptr, 113, REG_BINARY, &noReply, sizeof noReply, 4);
    // The timer message is sent by hand so the test need not wait for a tick. It has to follow the
    // registry write, because the tick is what picks up the answer and opens the fields.
    SendMessageW(dialog, WM_TIMER, CHeadAdjustDialog::kTimer, 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 3124)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 3120))) << "the pattern can be printed";
    EXPECT_EQ(ui::testing::Driver::Text(GetDlgItem(dialog, 3073)), "50") << "the record made with its defaults";
    // All the other fields get a valid 7, so the refusal can come only from the emptied 3074.
    for (int id : {3073, 3074, 3075, 3097, 3098, 3099, 3151, 3152, 3153, 3159, 3160}) set(dialog, id, u"7");
    set(dialog, 3074, u"");  // an empty field is out of range
    ok(dialog);
  });
  driver.AnswerMessageBox(IDOK);
  // 42 repairs the first fault, and 256 in a group 2 field is one past its limit. The rows stop at
  // 99 and this group at 255, hence the two different messages.
  driver.OnModal([&](HWND dialog) {
    set(dialog, 3074, u"42");
    set(dialog, 3160, u"256");
    ok(dialog);
  });
  driver.AnswerMessageBox(IDOK);
  driver.OnModal([&](HWND dialog) {
    set(dialog, 3160, u"255");
    ok(dialog);
  });
  EXPECT_EQ(Run(), IDOK);
  ASSERT_EQ(driver.MessageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], "Enter a number from 0 to 99.");
  EXPECT_EQ(driver.MessageBoxTexts()[1], "Enter a number from 0 to 255.");

  // The record holds 32-bit little-endian values, so kFirstGroup + 4 is the second value of the
  // first row, typed into 3074, and kSecondGroup + 8 is the third value of the second.
  BYTE record[headid::kSize] = {};
  DWORD size = sizeof record;
  ASSERT_TRUE(GetRegistryValueById(settings, nullptr, nullptr, 116, record, &size, 0));
  EXPECT_EQ(LoadLE32(record + headid::kHeadPresent), 1u);
  EXPECT_EQ(LoadLE32(record + headid::kHeadCount), 3u);
  EXPECT_EQ(LoadLE32(record + headid::kFirstGroup + 4), 42u);
  EXPECT_EQ(LoadLE32(record + headid::kSecondGroup + 8), 7u);
  // A group block starts with its count and the values follow as bytes, so index 2 is the second
  // value, the 255 typed into 3160.
  BYTE group2[8] = {};
  ASSERT_TRUE(settings->ReadHtInfo(group2));
  EXPECT_EQ(group2[0], 2);
  EXPECT_EQ(group2[2], 255);
}

TEST_F(HeadAdjustDialogTest, AFailedPatternJobIsReportedAndTheFieldsStayClosed) {
  sheet.Settings()->SetPrinterName(u"No printer of that name");
  driver.OnModal([&](HWND dialog) {
    // No timer message is sent here, so the state is set by hand: the print button is opened to
    // take the click, and field 3073 is closed to show that a failed job does not open it.
    EnableWindow(GetDlgItem(dialog, 3120), 1);
    EnableWindow(GetDlgItem(dialog, 3073), 0);
    // The answer is queued before the click, because the click does not return until the message
    // box is closed.
    driver.AnswerMessageBox(IDOK);
    driver.Click(GetDlgItem(dialog, 3120));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 3073)));
    driver.Click(GetDlgItem(dialog, 3125));
  });
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], "The adjustment pattern could not be printed.");
}

// The model's counts are bytes, but the dialog has fields (and the groups
// 8-byte blocks) for at most 8 values a row and 4 a group: larger counts
// are cut to those, and the dialog still opens and stores within them.
TEST(HeadAdjustCounts, ModelCountsAreCutToTheDialogsFields) {
  // The rows lie below the limits, exactly on them, one past them and far past them: 0xFF asks for
  // 255 values a row and gets 8, and 255 and 200 in the groups become 4.
  const struct {
    const char* words;
    LONG head, group1, group2;
  } cases[] = {
      {"flags72=0x4103 byte77=3 byte78=2", 3, 3, 2},
      {"flags72=0x4108 byte77=4 byte78=4", 8, 4, 4},
      {"flags72=0x4109 byte77=5 byte78=5", 8, 4, 4},
      {"flags72=0x41FF byte77=255 byte78=200", 8, 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    SheetTestContext sheet("", SheetTestContext::ModelSource("discjet-d1", std::string("flags24=0 flags40=0x3 ") + c.words));
    CDriverSettings* settings = sheet.Settings();
    EXPECT_EQ(GetHeadEntryCount(settings), c.head);
    EXPECT_EQ(GetIwfCount(settings), c.group1);
    EXPECT_EQ(GetHtCount(settings), c.group2);

    ui::testing::Driver driver;
    HWND owner = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(owner, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet.Context()));
    // Nothing is typed, so OK has to accept the default values in all the fields the model shows.
    // No message box answer is queued, as none is expected.
    driver.OnModal([&](HWND dialog) {
      const DWORD noReply = 1;
      SetRegistryValueById(settings, nullptr, nullptr, 113, REG_BINARY, &noReply, sizeof noReply, 4);
      SendMessageW(dialog, WM_TIMER, CHeadAdjustDialog::kTimer, 0);
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(3124, BN_CLICKED), 0);
    });
    EXPECT_EQ(RunModalDialog(owner, &CHeadAdjustDialog::Proc, CHeadAdjustDialog::kTemplate), IDOK);
    BYTE record[headid::kSize] = {};
    DWORD size = sizeof record;
    ASSERT_TRUE(GetRegistryValueById(settings, nullptr, nullptr, 116, record, &size, 0));
    EXPECT_EQ(LoadLE32(record + headid::kHeadCount), static_cast<DWORD>(c.head));
    BYTE group[8] = {};
    ASSERT_TRUE(settings->ReadIwfInfo(group));
    EXPECT_EQ(group[0], c.group1);
    ASSERT_TRUE(settings->ReadHtInfo(group));
    EXPECT_EQ(group[0], c.group2);
    DestroyWindow(owner);
  }
}
