// The advanced settings child: the print options that the current
// print-mode row forces on or off.

#include <gtest/gtest.h>

#include <string>

#include "driver/ui/pages/AdvancedChild.h"
#include "driver/ui/pages/CustomControls.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/ui/testing/Driver.h"

namespace {

// The shipped D2 whose plain-paper modes hold the default choice v for
// print option 4.
std::string ModelWithOption4Choice(int v) {
  std::string model = SheetTestContext::ModelSource("discjet-d2");
  const std::string from = "c_value0=1 c_choice_word=0x26";
  const std::string to = "c_value0=1 c_value2=" + std::to_string(v) + " c_choice_word=0x26";
  for (std::size_t at = model.find(from); at != std::string::npos; at = model.find(from, at + to.size()))
    model.replace(at, from.size(), to);
  return model;
}

class AdvancedChildOnPage {
 public:
  explicit AdvancedChildOnPage(SheetTestContext& sheet) : m_resources(sheet.Context()->resources) {
    RegisterCustomControls(m_resources->ControlClassModule());
    m_page = m_resources->CreateDialog(3545, nullptr, [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
      return message == WM_INITDIALOG ? TRUE : FALSE;
    }, 0);
    child = m_resources->CreateDialog(kAdvancedChildTemplate, m_page, &AdvancedChildProc,
                                      reinterpret_cast<LPARAM>(sheet.Context()));
  }
  ~AdvancedChildOnPage() {
    if (child) DestroyWindow(child);
    if (m_page) DestroyWindow(m_page);
    UnregisterCustomControls(m_resources->ControlClassModule());
  }
  HWND child = nullptr;

 private:
  UiResourceServices* m_resources;
  HWND m_page = nullptr;
};

}  // namespace

TEST(AdvancedChildTest, ThePrintModeRowForcesPrintOption4) {
  const struct {
    int choice;
    bool flagBefore;
    bool checked, enabled;
  } cases[] = {
      {1, false, true, false},  // always on
      {2, true, false, false},  // always off
      {0, false, false, true},  // the user's choice is kept
      {3, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    SheetTestContext sheet("discjet-d2", ModelWithOption4Choice(c.choice));
    CDriverSettings* settings = sheet.Settings();
    settings->ChangeSizeRowDword428Flags(4, c.flagBefore ? 1 : 0);
    ui::testing::Driver driver;
    AdvancedChildOnPage page(sheet);
    ASSERT_NE(page.child, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(page.child, 2614) == BST_CHECKED, c.checked);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page.child, 2614)) != FALSE, c.enabled);
    EXPECT_EQ(settings->TestSizeRowDword428Flags(4) != FALSE, c.checked);
  }
}

// The shipped D2's plain-paper modes offer the system method in variant 0
// only (method flags 0x2 and 0x4).
TEST(AdvancedChildTest, TheSystemMethodFollowsItsVariant) {
  for (auto [variant, offered] : {std::pair{0, true}, {1, false}, {2, false}, {3, false}}) {
    SCOPED_TRACE(variant);
    SheetTestContext sheet("discjet-d2");
    sheet.Settings()->SetSizeRowWord342(variant);
    ui::testing::Driver driver;
    AdvancedChildOnPage page(sheet);
    ASSERT_NE(page.child, nullptr);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page.child, 2504)) != FALSE, offered);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page.child, 2503))) << "the photo method has its own flag";
  }
}

// Box 2624 is bit 0 of the mode flags (the settings' flag word at 370);
// photo enhancement clears it and disables the box.
TEST(AdvancedChildTest, TheModeFlagBoxIsBit0OfTheModeFlags) {
  SheetTestContext sheet("discjet-d2");
  CDriverSettings* settings = sheet.Settings();
  settings->SetSizeRowWord370(0x5);
  ui::testing::Driver driver;
  AdvancedChildOnPage page(sheet);
  ASSERT_NE(page.child, nullptr);
  HWND box = GetDlgItem(page.child, 2624);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(page.child, 2624), BST_CHECKED);
  EXPECT_TRUE(IsWindowEnabled(box));
  auto click = [&](int id, bool check) {
    CheckDlgButton(page.child, id, check ? BST_CHECKED : BST_UNCHECKED);
    SendMessageW(page.child, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page.child, id)));
  };
  click(2624, false);
  EXPECT_EQ(settings->GetSizeRowWord370(), 0) << "the whole word becomes 0 or 1";
  click(2624, true);
  EXPECT_EQ(settings->GetSizeRowWord370(), 1);
  EXPECT_NE(sheet.State()->changedSettingsMask & 0x100, 0u);

  CheckRadioButton(page.child, 2502, 2504, 2503);
  SendMessageW(page.child, WM_COMMAND, MAKEWPARAM(2503, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page.child, 2503)));
  ASSERT_EQ(settings->GetColourAdjustment(), 2);
  EXPECT_FALSE(IsWindowEnabled(box));
  EXPECT_NE(IsDlgButtonChecked(page.child, 2624), BST_CHECKED);
  EXPECT_EQ(settings->GetSizeRowWord370() & 1, 0);
}
