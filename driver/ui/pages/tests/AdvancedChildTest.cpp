// The advanced settings child: the print options that the current
// print-mode row forces on or off.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/ui/config/files/UcfFileRecords.h"
#include "driver/ui/pages/advanced/AdvancedChild.h"
#include "driver/ui/pages/advanced/ColorAdjustmentGroup.h"
#include "driver/ui/pages/controls/CustomControls.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/base/strings/WideString.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/detail/TextClipboard.h"

namespace {

// The shipped D2 whose plain-paper modes hold the default choice v4 for
// print option 4 and, with v256 of 0 or more, the choice v256 for print
// option 256, which the model then offers (first-word feature 0x4000000).
std::string ModelWithOptionChoices(int v4, int v256 = -1) {
  std::string model = SheetTestContext::ModelSource("discjet-d2");
  const std::string from = "c_value0=1 c_choice_word=0x26";
  std::string to = "c_value0=1 c_value2=" + std::to_string(v4);
  if (v256 >= 0) to += " c_value7=" + std::to_string(v256);
  to += " c_choice_word=0x26";
  for (std::size_t at = model.find(from); at != std::string::npos; at = model.find(from, at + to.size()))
    model.replace(at, from.size(), to);
  if (v256 >= 0) {
    const std::string features = "flags20=0x208000 ";
    model.replace(model.find(features), features.size(), "flags20=0x4208000 ");
  }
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
  // The colour method Adjust, as its radio button clicked chooses it.
  void ChooseAdjust() {
    CheckRadioButton(child, 2502, 2504, 2502);
    SendMessageW(child, WM_COMMAND, MAKEWPARAM(2502, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(child, 2502)));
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
    SheetTestContext sheet("discjet-d2", ModelWithOptionChoices(c.choice));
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

// Print option 256 follows the same rule in its own box, on a model that
// offers it; the user's flag for option 4 is left alone by its choice.
TEST(AdvancedChildTest, ThePrintModeRowForcesPrintOption256) {
  const struct {
    int choice;
    bool flagBefore;
    bool checked, enabled;
  } cases[] = {
      {1, false, true, false},
      {2, true, false, false},
      {0, false, false, true},
      {3, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    SheetTestContext sheet("discjet-d2", ModelWithOptionChoices(0, c.choice));
    CDriverSettings* settings = sheet.Settings();
    settings->ChangeSizeRowDword428Flags(256, c.flagBefore ? 1 : 0);
    settings->ChangeSizeRowDword428Flags(4, c.flagBefore ? 0 : 1);
    ui::testing::Driver driver;
    AdvancedChildOnPage page(sheet);
    ASSERT_NE(page.child, nullptr);
    EXPECT_NE(GetWindowLongW(GetDlgItem(page.child, 2628), GWL_STYLE) & WS_VISIBLE, 0) << "the box is shown";
    EXPECT_EQ(IsDlgButtonChecked(page.child, 2628) == BST_CHECKED, c.checked);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page.child, 2628)) != FALSE, c.enabled);
    EXPECT_EQ(settings->TestSizeRowDword428Flags(256) != FALSE, c.checked);
    EXPECT_EQ(settings->TestSizeRowDword428Flags(4) != FALSE, !c.flagBefore) << "option 4 is the user's";
  }
}

// Choices 0 and 3 leave the user's choice while the page opens, but a new
// quality puts both boxes back to the row's value: 0 on and 3 off.
TEST(AdvancedChildTest, AQualityChangePutsTheRowsChoiceBack) {
  for (const int choice : {0, 3}) {
    SCOPED_TRACE(choice);
    const bool forced = choice == 0;
    SheetTestContext sheet("discjet-d2", ModelWithOptionChoices(choice, choice));
    CDriverSettings* settings = sheet.Settings();
    for (DWORD flag : {4u, 256u}) settings->ChangeSizeRowDword428Flags(flag, forced ? 0 : 1);
    ui::testing::Driver driver;
    AdvancedChildOnPage page(sheet);
    ASSERT_NE(page.child, nullptr);
    for (int box : {2614, 2628}) ASSERT_EQ(IsDlgButtonChecked(page.child, box) == BST_CHECKED, !forced) << box;
    const HWND quality = GetDlgItem(page.child, 2605);
    const LRESULT current = SendMessageW(quality, CB_GETCURSEL, 0, 0);
    ASSERT_GE(SendMessageW(quality, CB_GETCOUNT, 0, 0), 2);
    SendMessageW(quality, CB_SETCURSEL, current == 0 ? 1 : 0, 0);
    SendMessageW(page.child, WM_COMMAND, MAKEWPARAM(2605, CBN_SELCHANGE), reinterpret_cast<LPARAM>(quality));
    ASSERT_NE(SendMessageW(quality, CB_GETCURSEL, 0, 0), current) << "the quality changed";
    for (const auto& [box, flag] : {std::pair{2614, 4u}, std::pair{2628, 256u}}) {
      EXPECT_EQ(IsDlgButtonChecked(page.child, box) == BST_CHECKED, forced) << box;
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page.child, box))) << box;
      EXPECT_EQ(settings->TestSizeRowDword428Flags(flag) != FALSE, forced) << box;
    }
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

// Opening the saved-settings list keeps a loaded saved setting selected
// while its whole name is still in the file, however long the name; once
// its record is gone the current settings count as changed.
TEST(AdvancedChildTest, TheSavedSettingsListComparesWholeNames) {
  const struct {
    const char16_t* name;
    bool deleted;
    LONG kind;  // 2 a saved setting, 5 changed settings
  } cases[] = {
      {u"Disc", false, 2},
      {u"Sixteen letters!", false, 2},
      {u"Seventeen letters", false, 2},
      {u"A name of thirty-one characters", false, 2},
      {u"Seventeen letters", true, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.name));
    SheetTestContext sheet("discjet-d2");
    CDriverSettings* settings = sheet.Settings();
    std::vector<BYTE> record(sizeof(ucf::SavedRecord), 0);
    settings->CopyDevMode(record.data());
    LONG number = 0;
    ASSERT_EQ(settings->StoreSaved(u"Seventeen letterz", u"", record.data(), &number, 0), 1);
    ASSERT_EQ(settings->StoreSaved(c.name, u"", record.data(), &number, 0), 1);
    ui::testing::Driver driver;
    AdvancedChildOnPage page(sheet);
    ASSERT_NE(page.child, nullptr);
    HWND combo = GetDlgItem(page.child, 2617);
    const LRESULT item = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c.name));
    ASSERT_GE(item, 0);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessageW(page.child, WM_COMMAND, MAKEWPARAM(2617, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    ASSERT_TRUE(settings->IsSavedSettingSelected());
    if (c.deleted) {
      ASSERT_TRUE(settings->DeleteSavedByName(c.name));
    }
    SendMessageW(page.child, WM_COMMAND, MAKEWPARAM(2617, CBN_DROPDOWN), reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(settings->GetSettingsKind(), c.kind);
  }
}

// The colour adjustments' number fields: magnitudes up to 25 (the sliders'
// reach), a sign kept apart, adjustments 3 to 5 stored negated, and a lone
// minus sign that stands for nothing until the field is left.
TEST(AdvancedChildTest, TheColourFieldsHoldSignedNumbersWithinTheSliders) {
  SheetTestContext sheet("discjet-d2");
  CDriverSettings* settings = sheet.Settings();
  ui::testing::Driver driver;
  AdvancedChildOnPage page(sheet);
  ASSERT_NE(page.child, nullptr);
  page.ChooseAdjust();
  ASSERT_EQ(settings->GetColourAdjustment(), 0);
  const struct {
    int index;
    const char* typed;
    const char* shown;
    LONG display, stored;
  } cases[] = {
      {0, "30", "25", 25, 25},  {1, "7", "7", 7, 7},       {2, "-9", "9", -9, -9},
      {3, "12", "12", 12, -12}, {4, "-10", "10", -10, 10}, {5, "5", "5", 5, -5},
      {5, "123", "5", 5, -5},   {1, "-", "", -100, -100},
  };
  const auto stored = [&](int i) {
    const LONG words[] = {settings->GetSizeRowWord372(), settings->GetSizeRowWord374(), settings->GetSizeRowWord376(),
                          settings->GetSizeRowWord378(), settings->GetSizeRowWord380(), settings->GetSizeRowWord382()};
    return static_cast<SHORT>(words[i]);
  };
  // Three digits typed over the 5 of adjustment 5 are one too many: the
  // field keeps its 5.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " " + c.typed);
    HWND field = GetDlgItem(page.child, 2522 + c.index);
    ASSERT_TRUE(IsWindowEnabled(field));
    driver.SetText(field, c.typed);
    EXPECT_EQ(ui::testing::Driver::Text(field), c.shown);
    EXPECT_EQ(GetAdjustmentDisplayValue(settings, c.index), c.display);
    EXPECT_EQ(stored(c.index), c.stored);
  }
  // Leaving the field with its lone minus sign makes it 0.
  SendMessageW(page.child, WM_COMMAND, MAKEWPARAM(2523, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(page.child, 2523)));
  EXPECT_EQ(ui::testing::Driver::Text(GetDlgItem(page.child, 2523)), "0");
  EXPECT_EQ(GetAdjustmentDisplayValue(settings, 1), 0);
}

// A signed value is taken whole, its sign to the sign box, or refused whole,
// the field and the adjustment staying as they were: a sign after a digit,
// a third digit, or -15 pasted before or after the 20 a field holds, where
// the sign alone or the digits alone were taken (20 and -15 pasted after
// it made -20, 0 and -15 typed after it -1).
TEST(AdvancedChildTest, AColourFieldTakesASignedValueWholeOrRefusesItWhole) {
  SheetTestContext sheet("discjet-d2");
  CDriverSettings* settings = sheet.Settings();
  ui::testing::Driver driver;
  AdvancedChildOnPage page(sheet);
  ASSERT_NE(page.child, nullptr);
  page.ChooseAdjust();
  const HWND field = GetDlgItem(page.child, 2522);
  enum Where { kWhole, kStart, kEnd };
  const struct {
    const char* held;  // typed into the field before, its sign to the sign box
    Where where;       // what is selected then, or where the caret is
    bool pasted;       // or typed key by key
    const char* keys;
    const char* shown;
    LONG display;
  } cases[] = {
      {"+20", kWhole, true, "-15", "15", -15}, {"+20", kEnd, true, "-15", "20", 20},
      {"+20", kStart, true, "-15", "20", 20},  {"+0", kWhole, false, "-5", "5", -5},
      {"+0", kEnd, false, "-15", "01", 1},     {"+5", kEnd, false, "-", "5", 5},
      {"+5", kStart, false, "-", "5", -5},     {"-7", kWhole, true, "+7", "7", 7},
      {"+12", kEnd, false, "3", "12", 12},     {"+", kWhole, false, "-5", "5", -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.held) + (c.pasted ? ", pasted: " : ", typed: ") + c.keys);
    driver.SetText(field, c.held);
    const int length = static_cast<int>(ui::testing::Driver::Text(field).size());
    SendMessageW(field, EM_SETSEL, c.where == kEnd ? length : 0, c.where == kStart ? 0 : length);
    if (c.pasted) {
      ui::detail::SetClipboardText(Utf8ToUtf16(c.keys));
      SendMessageW(field, WM_PASTE, 0, 0);
    } else {
      driver.Type(field, c.keys);
    }
    EXPECT_EQ(ui::testing::Driver::Text(field), c.shown);
    EXPECT_EQ(GetAdjustmentDisplayValue(settings, 0), c.display);
    EXPECT_EQ(SendDlgItemMessageW(page.child, 2516, TBM_GETPOS, 0, 0), c.display + 25) << "the slider";
  }
}

// A letter typed into a colour field is refused wherever it lands: the
// field keeps its text and selection, and the adjustment, its slider and
// what OK stores stay.
TEST(AdvancedChildTest, AColourFieldRefusesALetter) {
  SheetTestContext sheet("discjet-d2");
  CDriverSettings* settings = sheet.Settings();
  ui::testing::Driver driver;
  AdvancedChildOnPage page(sheet);
  ASSERT_NE(page.child, nullptr);
  page.ChooseAdjust();
  const HWND field = GetDlgItem(page.child, 2522);
  const HWND slider = GetDlgItem(page.child, 2516);
  const struct {
    const char* name;
    int start, end;     // the selection the key finds in "20"
    const char* typed;  // the text the key makes
  } cases[] = {
      {"over the whole value", 0, 2, "a"},
      {"over its last digit", 1, 2, "2a"},
      {"before it", 0, 0, "a20"},
      {"after it", 2, 2, "20a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    driver.SetText(field, "20");
    ASSERT_EQ(GetAdjustmentDisplayValue(settings, 0), 20);
    SendMessageW(field, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    EXPECT_FALSE(driver.SetText(field, c.typed));
    EXPECT_EQ(ui::testing::Driver::Text(field), "20");
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, static_cast<DWORD>(c.start));
    EXPECT_EQ(end, static_cast<DWORD>(c.end));
    EXPECT_EQ(GetAdjustmentDisplayValue(settings, 0), 20);
    EXPECT_EQ(static_cast<SHORT>(settings->GetSizeRowWord372()), 20);
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 45) << "20 from the middle at 25";
  }
}

// What a colour field refuses or takes as the most its slider reaches is
// told in the note under it: a decimal comma or point, a sign after a
// digit or a letter as a number box tells it, a third digit and a
// magnitude past 25 with the range, where each went by without a word.
TEST(AdvancedChildTest, AColourFieldTellsWhatItRefusesOrTakesAsItsMost) {
  SheetTestContext sheet("discjet-d2");
  ui::testing::Driver driver;
  AdvancedChildOnPage page(sheet);
  ASSERT_NE(page.child, nullptr);
  page.ChooseAdjust();
  const HWND field = GetDlgItem(page.child, 2522);
  const std::string number = "You can only type a number here.";
  const std::string range = "Enter a number from -25 to 25.";
  const struct {
    const char* typed;  // the text a key makes of the field's 20
    const char* shown;
    std::string told;
  } cases[] = {
      {"20,", "20", number}, {"20.", "20", number}, {"2-0", "20", number}, {"20a", "20", number},
      {"203", "20", range},  {"30", "25", range},   {"-9", "9", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    driver.SetText(field, "20");
    driver.SetText(field, c.typed);
    EXPECT_EQ(ui::testing::Driver::Text(field), c.shown);
    EXPECT_EQ(ui::testing::Driver::Text(ui::testing::Driver::NoteUnder(field)), c.told);
  }
}

// Which adjustments can be changed: all six in colour (none with colour
// choice 3), none without adjustments, the first two in monochrome.
TEST(AdvancedChildTest, TheAdjustmentsEachColourKindOffers) {
  const struct {
    int kind;
    LONG choice;
    int enabled;  // adjustments 0 .. enabled - 1 are on
    bool method;  // the adjustment radio
  } cases[] = {{0, 0, 6, true}, {0, 3, 0, true}, {1, 0, 0, false}, {2, 0, 2, true}};
  SheetTestContext sheet("discjet-d2");
  ui::testing::Driver driver;
  AdvancedChildOnPage page(sheet);
  ASSERT_NE(page.child, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.choice));
    sheet.Settings()->SetSizeRowWord346(c.choice);
    EnableAdjustments(page.child, sheet.Context(), c.kind);
    for (int i = 0; i < 6; ++i) {
      for (int base : {2510, 2516, 2522, 2528})
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page.child, base + i)) != FALSE, i < c.enabled) << base + i;
      EXPECT_EQ((sheet.State()->sliderGuards[i] & 0x1) != 0, i < c.enabled) << i;
    }
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page.child, 2502)) != FALSE, c.method);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page.child, 2537)) != FALSE, c.kind == 0);
  }
}
