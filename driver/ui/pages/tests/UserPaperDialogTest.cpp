// The user paper-size dialog run as the pages run it, answered by a script.

#include <gtest/gtest.h>

#include <string>

#include "driver/ui/pages/main/UserPaperDialog.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/ui/testing/Driver.h"

namespace {

using ui::testing::Driver;

// The tests run the user paper-size dialog modally from an owner window whose DWLP_USER holds the
// sheet context, put there by KeepContext at WM_INITDIALOG. A script handed to OnModal before Run
// types names and sizes and reads the controls. What must be checked after the dialog has closed
// is copied into locals by the script, because the controls are gone by then. Run gives the number
// of the chosen user paper, or -1 when none was chosen, and the settings keep stored papers from
// one Run to the next.
INT_PTR KeepContext(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

class UserPaperDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = sheet.Context()->resources->CreateDialog(3545, nullptr, &KeepContext,
                                                     reinterpret_cast<LPARAM>(sheet.Context()));
    ASSERT_NE(owner, nullptr);
  }
  // The owner goes before the members are destroyed, so the context it holds the address of is
  // still there.
  void TearDown() override { DestroyWindow(owner); }
  INT_PTR Run() { return RunModalDialog(owner, &UserPaperDlgProc, kUserPaperTemplate); }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  static LRESULT ListCount(HWND dialog) { return SendDlgItemMessageW(dialog, 3451, LB_GETCOUNT, 0, 0); }

  CDriverSettings* Settings() { return sheet.Settings(); }

  SheetTestContext sheet;
  Driver driver;
  HWND owner = nullptr;
};

TEST_F(UserPaperDialogTest, TheNameFieldDecidesWhatMayBeStored) {
  struct Case {
    const char* name;
    bool store, ok;
  };
  const Case cases[] = {
      {"A4", false, false},    // one of the model's own sizes
      {"A4  ", false, false},  // trailing blanks do not hide it
      {"   ", false, true},    // blanks only: nothing to store
      {"Sleeve", true, false},
  };
  driver.OnModal([&](HWND dialog) {
    for (const Case& c : cases) {
      driver.SetText(GetDlgItem(dialog, 3452), c.name);
      EXPECT_EQ(Enabled(dialog, 3453), c.store) << c.name;
      // Delete stays off for all the names, as none of them is a stored user size yet.
      EXPECT_FALSE(Enabled(dialog, 3454)) << c.name;
      if (!c.store) {
        // LB_ERR means that no row is selected: a name that cannot be stored leaves no entry
        // marked.
        EXPECT_EQ(SendDlgItemMessageW(dialog, 3451, LB_GETCURSEL, 0, 0), LB_ERR) << c.name;
      }
    }
    // 29 characters are typed and the field keeps 24.
    driver.SetText(GetDlgItem(dialog, 3452), "A name of thirty characters!!");
    EXPECT_EQ(Driver::Text(GetDlgItem(dialog, 3452)).size(), 24u);
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  // Cancel ends with -1.
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Settings()->GetPaperSize(), 256) << "Cancel selects the user-defined size";
}

TEST_F(UserPaperDialogTest, AStoredSizeIsListedChosenAndDeleted) {
  LRESULT afterStore = 0, afterDelete = 0;
  driver.OnModal([&](HWND dialog) {
    driver.Click(GetDlgItem(dialog, 3459));
    driver.SetText(GetDlgItem(dialog, 3452), "Sleeve");
    driver.SetText(GetDlgItem(dialog, 3456), "1250");
    driver.SetText(GetDlgItem(dialog, 3455), "1250");
    driver.Click(GetDlgItem(dialog, 3453));
    // Read while the dialog is open; storing does not close it.
    afterStore = ListCount(dialog);
    EXPECT_TRUE(Enabled(dialog, 3454));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(Run(), 1) << "the first user paper";
  // The entry for a new size and Sleeve.
  EXPECT_EQ(afterStore, 2);

  driver.OnModal([&](HWND dialog) {
    EXPECT_EQ(ListCount(dialog), 2);
    driver.SetText(GetDlgItem(dialog, 3452), "Sleeve");
    // Row 0 is the entry for a new size, so the first stored paper is row 1.
    EXPECT_EQ(SendDlgItemMessageW(dialog, 3451, LB_GETCURSEL, 0, 0), 1) << "typing a stored name selects it";
    driver.Click(GetDlgItem(dialog, 3454));
    afterDelete = ListCount(dialog);
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  // Deleting asks first; the answer has to be ready before Run, because the question comes up
  // inside it.
  driver.AnswerMessageBox(IDOK);
  // The deletion stands although the dialog is cancelled afterwards: the list was already down to
  // one entry.
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(afterDelete, 1) << "the new-size entry alone";
}

TEST_F(UserPaperDialogTest, OkCorrectsASizeBeyondTheLimitsAndStaysOpen) {
  std::string corrected;
  driver.OnModal([&](HWND dialog) {
    driver.Click(GetDlgItem(dialog, 3459));
    driver.SetText(GetDlgItem(dialog, 3455), "99999");
    // The first OK only puts the length back to the limit and keeps the dialog open, so the field
    // can still be read. The second finds a valid size and closes it.
    driver.Click(GetDlgItem(dialog, IDOK));
    corrected = Driver::Text(GetDlgItem(dialog, 3455));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  // The size was accepted without being stored under a name, so there is no paper number to
  // return.
  EXPECT_EQ(Run(), -1);
  LONG minWidth = 0, maxWidth = 0, minLength = 0, maxLength = 0;
  Settings()->GetCurrentSourceCustomSizeLimits(&minWidth, &maxWidth, &minLength, &maxLength);
  // The correction is checked in the field and, after the second OK, in the settings.
  EXPECT_EQ(corrected, std::to_string(maxLength));
  EXPECT_EQ(Settings()->GetUserPaperLength(), maxLength);
}

// A size field left holding a size past the source's limits, or none,
// shows the nearest size it can be and says so in the note under it,
// where it changed without a word.
TEST_F(UserPaperDialogTest, ASizeFieldLeftPastItsLimitsTellsTheRange) {
  LONG minWidth = 0, maxWidth = 0, minLength = 0, maxLength = 0;
  // The limits belong to the current paper source, so they are asked for and not written into the
  // table.
  Settings()->GetCurrentSourceCustomSizeLimits(&minWidth, &maxWidth, &minLength, &maxLength);
  const struct {
    int field;
    LONG lowest, highest;
  } fields[] = {{3456, minWidth, maxWidth}, {3455, minLength, maxLength}};
  driver.OnModal([&](HWND dialog) {
    driver.Click(GetDlgItem(dialog, 3459));
    for (const auto& f : fields) {
      const std::string range =
          "Enter a number from " + std::to_string(f.lowest) + " to " + std::to_string(f.highest) + ".";
      // For each field: a size inside the range stays and brings no note; too large goes to the
      // highest and too small to the lowest. An empty field goes to the highest as well, not to
      // the lowest.
      const struct {
        std::string typed, shown, told;
      } cases[] = {
          {std::to_string(f.lowest + 1), std::to_string(f.lowest + 1), ""},
          {"99999", std::to_string(f.highest), range},
          {"1", std::to_string(f.lowest), range},
          {"", std::to_string(f.highest), range},
      };
      const HWND box = GetDlgItem(dialog, f.field);
      for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(f.field) + ": \"" + c.typed + "\"");
        driver.SetText(box, c.typed);
        // SetText does not move the focus, so the notification that makes the dialog check the
        // field is sent by hand.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(f.field, EN_KILLFOCUS), reinterpret_cast<LPARAM>(box));
        EXPECT_EQ(Driver::Text(box), c.shown);
        // The first case runs before any note has been shown, so it also proves that a valid size
        // leaves the note empty.
        EXPECT_EQ(Driver::Text(Driver::NoteUnder(box)), c.told);
      }
    }
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  // The result does not matter here; the checks are made inside the script.
  Run();
}

// A stored user size outside the source's limits (a DEVMODE from elsewhere)
// is shown cut into them when the dialog opens.
TEST_F(UserPaperDialogTest, AStoredSizeOutsideTheLimitsOpensCutIntoThem) {
  LONG minWidth = 0, maxWidth = 0, minLength = 0, maxLength = 0;
  Settings()->GetCurrentSourceCustomSizeLimits(&minWidth, &maxWidth, &minLength, &maxLength);
  // The cases use the lowest limit + 10 as a size inside the range. With a narrower range it would
  // itself be cut, and the last case could not show that a valid size stays as it is.
  ASSERT_LT(minWidth + 10, maxWidth);
  ASSERT_LT(minLength + 10, maxLength);
  // Width and length are cut separately: in the first case the width comes down to its highest
  // while the length, one too small, goes up to its lowest.
  const struct {
    LONG width, length, shownWidth, shownLength;
  } cases[] = {
      {maxWidth + 5000, minLength - 1, maxWidth, minLength},
      {0, 99999, minWidth, maxLength},
      {-40, -40, minWidth, minLength},
      {minWidth + 10, maxLength + 1, minWidth + 10, maxLength},
      {minWidth + 10, minLength + 10, minWidth + 10, minLength + 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.length));
    // Written as a DEVMODE from elsewhere holds them: the setters take
    // only sizes above 0.
    Settings()->CDevModeFields::SetPaperSize(256);
    auto* devMode = reinterpret_cast<BYTE*>(Settings()->GetDevMode());
    // The cast keeps the bits of a negative size: -40 is written as 0xFFFFFFD8 and reads back as
    // -40.
    StoreLE32(devMode + 768, static_cast<DWORD>(c.width));
    StoreLE32(devMode + 772, static_cast<DWORD>(c.length));
    // Proves that the bytes written at 768 are the width the settings read; otherwise the dialog
    // would open on some other size.
    ASSERT_EQ(Settings()->GetUserPaperWidth(), c.width);
    std::string width, length;
    driver.OnModal([&](HWND dialog) {
      // Read before the script touches anything, so these are the sizes as the dialog opened with
      // them.
      width = Driver::Text(GetDlgItem(dialog, 3456));
      length = Driver::Text(GetDlgItem(dialog, 3455));
      driver.Click(GetDlgItem(dialog, IDCANCEL));
    });
    Run();
    EXPECT_EQ(width, std::to_string(c.shownWidth));
    EXPECT_EQ(length, std::to_string(c.shownLength));
  }
}

}  // namespace
