// The disc-diameter dialogs and the ten saved diameter slots.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/printing/dialogs/LabelListDlg.h"
#include "app/printing/dialogs/LabelSaveDlg.h"
#include "app/printing/dialogs/LabelSetDlg.h"
#include "app/printing/res/PrintingIds.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/testing/Driver.h"

using ui::testing::Driver;

namespace {

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// Relies on the preset buttons having consecutive ids. The result counts from the 8 cm button as
// 0, and -1 means that none is checked.
int CheckedPreset(HWND dialog) {
  for (int id = IDC_DISC_8CM; id <= IDC_DISC_CUSTOM; ++id) {
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id - IDC_DISC_8CM;
  }
  return -1;
}

// The row travels in wParam and the column in the item structure, as the list-view message
// requires.
std::string Cell(HWND list, int row, int column) {
  char text[260] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Every slot free but the ones the test fills.
class Diameters : public ::testing::Test {
 protected:
  void SetUp() override {
    // Writes -1 for both diameters, the state of a free slot, so entries kept from an earlier test
    // cannot affect this one.
    for (int slot = 0; slot < kDiameterSlots; ++slot) Store(slot, nullptr, -1, -1);
  }
  // Slot numbers are padded to two digits, so slot 2 is stored under LblInfName02, LblInfInner02
  // and LblInfOuter02.
  void Store(int slot, const char* name, int inner, int outer) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "LblInfName%02d", slot);
    app.WriteProfileString("Printings", entry, name ? name : "");
    std::snprintf(entry, sizeof entry, "LblInfInner%02d", slot);
    app.WriteProfileInt("Printings", entry, inner);
    std::snprintf(entry, sizeof entry, "LblInfOuter%02d", slot);
    app.WriteProfileInt("Printings", entry, outer);
  }
  int Read(const char* format, int slot) {
    char entry[32];
    std::snprintf(entry, sizeof entry, format, slot);
    // The default -2 tells a missing entry from the -1 that a free slot holds.
    return static_cast<int>(app.GetProfileInt("Printings", entry, -2));
  }

  // Members are built in the order declared, so the framework object exists before CLbxApp and
  // outlives it.
  CWinApp framework{"DiametersTest"};
  CLbxApp app;
  Driver driver;
};

// A typed diameter outside its range is corrected when its field is left or
// OK is pressed, and the user is told.
TEST_F(Diameters, ThePresetFollowsThePairAndTypingIsKeptInTheRangeSayingSo) {
  const struct {
    int inner, outer, preset;
  } cases[] = {{43, 116, 1}, {43, 76, 0}, {43, 117, 2}};
  // The preset has to match exactly: 43 and 116 give preset 1, while an outer diameter of 117, one
  // more, already counts as custom.
  for (const auto& c : cases) {
    CLabelSetDlg dialog;
    dialog.m_nInner = c.inner;
    dialog.m_nOuter = c.outer;
    // DoModal blocks until the dialog closes, so what is to happen inside it is registered
    // beforehand.
    driver.OnModal([&](HWND hwnd) {
      EXPECT_EQ(CheckedPreset(hwnd), c.preset) << c.outer;
      driver.Click(Item(hwnd, IDCANCEL));
    });
    dialog.DoModal();
  }

  CLabelSetDlg dialog;
  driver.OnModal([&](HWND hwnd) {
    driver.Click(Item(hwnd, IDC_DISC_8CM));
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_OUTER_TEXT)), "76");
    EXPECT_EQ(SendDlgItemMessageW(hwnd, IDC_OUTER_SLIDER, TBM_GETPOS, 0, 0), 76);
    driver.Focus(Item(hwnd, IDC_INNER_TEXT));
    // With an outer diameter of 76, an inner one of 60 is too large. It stays as typed until the
    // focus moves on, and then becomes 50.
    driver.SetText(Item(hwnd, IDC_INNER_TEXT), "60");
    EXPECT_EQ(CheckedPreset(hwnd), 2) << "typing makes it a custom disc";
    driver.Focus(Item(hwnd, IDC_OUTER_TEXT));
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_INNER_TEXT)), "50");
    EXPECT_EQ(GetFocus(), Item(hwnd, IDC_INNER_TEXT)) << "back in the corrected field";
    driver.Scroll(Item(hwnd, IDC_OUTER_SLIDER), SB_THUMBPOSITION, 100);
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_OUTER_TEXT)), "100");
    // Enter with a diameter too small: corrected, said, and the dialog stays.
    driver.Focus(Item(hwnd, IDC_INNER_TEXT));
    driver.SetText(Item(hwnd, IDC_INNER_TEXT), "5");
    driver.Key(VK_RETURN);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_INNER_TEXT)), "18");
    // The corrected 18 is within the range, so this second attempt at OK closes the dialog.
    driver.Click(Item(hwnd, IDOK));
  });
  // One answer for each correction, 60 to 50 and 5 to 18. Both are queued before DoModal because
  // the message boxes open while it runs.
  driver.AnswerMessageBox(IDOK);
  driver.AnswerMessageBox(IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_nInner, 18);
  EXPECT_EQ(dialog.m_nOuter, 100);
  const std::string notice = "An incorrect value was set. The value has been automatically adjusted.";
  EXPECT_EQ(driver.MessageBoxTexts(), (std::vector<std::string>{notice, notice}));
}

TEST_F(Diameters, SavingTakesTheFirstFreeSlotAndRefusesWhenAllAreUsed) {
  // Leaves slot 2 as the first gap, with free slots after 3, so a save that merely appended would
  // miss the expected slot.
  for (const int slot : {0, 1, 3}) Store(slot, "used", 40, 110);
  for (const bool full : {false, true}) {
    CLabelSaveDlg save;
    save.m_strInner = "43";
    save.m_strOuter = "118";
    driver.OnModal([&](HWND hwnd) {
      EXPECT_EQ(Driver::Text(Item(hwnd, IDC_SAVE_OUTER)), "118");
      driver.SetText(Item(hwnd, IDC_SAVE_NAME), "Mini");
      driver.Click(Item(hwnd, IDOK));
    });
    if (full) {
      driver.AnswerMessageBox(IDOK);
      // The refused save leaves its dialog open, so a second handler has to cancel it before
      // DoModal can return.
      driver.OnModal([&](HWND hwnd) { driver.Click(Item(hwnd, IDCANCEL)); });
      EXPECT_EQ(save.DoModal(), IDCANCEL);
      EXPECT_EQ(driver.MessageBoxTexts().back(), "Since it is over the number of registration, it cannot save.");
    } else {
      EXPECT_EQ(save.DoModal(), IDOK);
      EXPECT_EQ(Read("LblInfInner%02d", 2), 43) << "the slot deleted earlier comes first";
      EXPECT_EQ(Read("LblInfOuter%02d", 2), 118);
      EXPECT_EQ(app.GetProfileString("Printings", "LblInfName02"), CString("Mini"));
      // Together with the slot just saved, this fills every slot for the second pass, which
      // expects the refusal.
      for (int slot = 4; slot < kDiameterSlots; ++slot) Store(slot, "more", 30, 100);
    }
  }
}

TEST_F(Diameters, TheListShowsUsedSlotsAppliesAndDeletes) {
  Store(1, "Half", 43, -1);  // one diameter is enough to use a slot
  Store(4, "", 20, 80);
  CLabelListDlg list;
  driver.OnModal([&](HWND hwnd) {
    const HWND rows = Item(hwnd, IDC_SETTINGS_LIST);
    ASSERT_EQ(SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(Cell(rows, 0, 0), "Half");
    // Columns are name, inner and outer, so the diameter left unset in slot 1 shows as -1.
    EXPECT_EQ(Cell(rows, 0, 2), "-1 mm");
    EXPECT_EQ(Cell(rows, 1, 1), "20 mm");
    EXPECT_TRUE(IsWindowEnabled(Item(hwnd, IDOK))) << "the top row is selected";
    driver.Click(Item(hwnd, IDC_DELETE_SETTINGS));
  });
  // Confirms the delete question; the next handler then looks at the same list with one row fewer.
  driver.AnswerMessageBox(IDYES);
  driver.OnModal([&](HWND hwnd) {
    const HWND rows = Item(hwnd, IDC_SETTINGS_LIST);
    EXPECT_EQ(SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_FALSE(IsWindowEnabled(Item(hwnd, IDOK))) << "nothing selected after the delete";
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    // Row 0 is now the entry from slot 4, as the row above it was deleted. It has to be selected
    // explicitly before OK can apply it.
    SendMessageA(rows, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    driver.Click(Item(hwnd, IDOK));
  });
  ASSERT_EQ(list.DoModal(), IDOK);
  EXPECT_EQ(driver.MessageBoxTexts().back(), "Do you really want to delete this settings?");
  // The deleted row was row 0 but came from slot 1, so this checks that rows are traced back to
  // their slots.
  EXPECT_EQ(Read("LblInfInner%02d", 1), -1) << "the deleted row's slot is free";
  EXPECT_EQ(list.m_nInner, 20) << "a row without a name still applies";
  EXPECT_EQ(list.m_nOuter, 80);

  // Applied from the diameter dialog, the pair is kept in the range.
  CLabelSetDlg dialog;
  // The handlers run in turn: the diameter dialog opens the list, the list applies its only
  // remaining row, and the diameter dialog then shows 20 and 80 as a custom disc.
  driver.OnModal([&](HWND hwnd) { driver.Click(Item(hwnd, IDC_SETTINGS_LIST)); });
  driver.OnModal([&](HWND hwnd) { driver.Click(Item(hwnd, IDOK)); });
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_INNER_TEXT)), "20");
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_OUTER_TEXT)), "80");
    EXPECT_EQ(CheckedPreset(hwnd), 2);
    driver.Click(Item(hwnd, IDOK));
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_nInner, 20);
}

}  // namespace
