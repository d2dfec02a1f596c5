// The simple settings child made as the main page makes it, on a printer of
// region W with saved settings: the saved-settings button of its mode row.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/ui/config/files/UcfFileRecords.h"
#include "driver/ui/pages/controls/CustomControls.h"
#include "driver/ui/pages/shared/DocumentPages.h"
#include "driver/ui/pages/main/MainChild.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/settings/InkInformation.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/ui/window/PropSheet.h"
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

bool HasVisibleStyle(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// The simple child on the page it lives in.
class MainChildOnPage {
 public:
  explicit MainChildOnPage(SheetTestContext& sheet) : m_resources(sheet.Context()->resources) {
    RegisterCustomControls(m_resources->ControlClassModule());
    m_page = m_resources->CreateDialog(3545, nullptr, [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
      return message == WM_INITDIALOG ? TRUE : FALSE;
    }, 0);
    child = m_resources->CreateDialog(kMainChildTemplate, m_page, &MainChildProc,
                                      reinterpret_cast<LPARAM>(sheet.Context()));
  }
  ~MainChildOnPage() {
    if (child) DestroyWindow(child);
    if (m_page) DestroyWindow(m_page);
    UnregisterCustomControls(m_resources->ControlClassModule());
  }
  void Click(int id, bool check) {
    CheckDlgButton(child, id, check ? BST_CHECKED : BST_UNCHECKED);
    SendMessageW(child, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(child, id)));
  }
  HWND child = nullptr;

 private:
  UiResourceServices* m_resources;
  HWND m_page = nullptr;
};

// A printer that cannot report its state shows no ink meters at all.
TEST(MainChildTest, StatusFlag8HidesTheInkDisplay) {
  for (bool flag : {false, true}) {
    SCOPED_TRACE(flag);
    SheetTestContext sheet("discjet-d2");
    CDriverSettings* settings = sheet.Settings();
    settings->ChangeOptionValueAFlags(8, flag ? 1 : 0);
    Driver driver;
    MainChildOnPage page(sheet);
    ASSERT_NE(page.child, nullptr);
    EXPECT_EQ(HasVisibleStyle(GetDlgItem(page.child, 2470)), !flag);
    if (!flag) continue;
    for (int id = 2475; id <= 2476; ++id) EXPECT_FALSE(HasVisibleStyle(GetDlgItem(page.child, id))) << id;
    const LONG inks = settings->GetInkCount();
    ASSERT_GT(inks, 0);
    for (LONG ink = 0; ink < inks; ++ink)
      EXPECT_FALSE(HasVisibleStyle(GetDlgItem(page.child, kFirstInkMeter + static_cast<int>(ink)))) << ink;
  }
}

// A mode the media has no print mode for changes nothing, even when its
// button's command comes: the D1's printable disc in the tray has no
// "Fine" (mode 5), and the command once chose the model's first mode row,
// plain paper at draft quality, with monochrome on offer.
TEST(MainChildTest, AModeTheMediaDoesNotOfferLeavesTheSettings) {
  SheetTestContext sheet("discjet-d1");
  CDriverSettings* settings = sheet.Settings();
  settings->SetDefaultSource(4, 1);
  settings->SetOption(5, 2);
  ASSERT_EQ(settings->GetMediaId(), 283);
  Driver driver;
  MainChildOnPage page(sheet);
  ASSERT_NE(page.child, nullptr);
  const LONG quality = settings->GetQualityCode(), mode = settings->GetModeSelector();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page.child, 2303)));
  page.Click(2303, true);
  EXPECT_EQ(settings->GetMediaId(), 283);
  EXPECT_EQ(settings->GetQualityCode(), quality);
  EXPECT_EQ(settings->GetModeSelector(), mode);
  EXPECT_EQ(IsDlgButtonChecked(page.child, 2303), BST_UNCHECKED) << "the button shows the mode chosen";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page.child, 2335))) << "monochrome came on offer";
}

// Photo enhancement (box 2331) clears bit 0 of the mode flags; leaving it
// keeps the bit as the print mode's attribute asks (attribute 0 on a row
// without the flag: unchanged).
TEST(MainChildTest, ThePhotoEnhancementBoxSetsTheModeFlag) {
  SheetTestContext sheet("discjet-d2");
  CDriverSettings* settings = sheet.Settings();
  Driver driver;
  MainChildOnPage page(sheet);
  ASSERT_NE(page.child, nullptr);
  settings->SetSizeRowWord370(0x3);
  page.Click(2331, true);
  EXPECT_EQ(settings->GetColourAdjustment(), 2);
  EXPECT_EQ(settings->GetSizeRowWord370(), 0x2);
  settings->SetSizeRowWord370(0x1);
  page.Click(2331, false);
  EXPECT_EQ(settings->GetColourAdjustment(), 0);
  EXPECT_EQ(settings->GetSizeRowWord370(), 0x1);
}

// The two-sided paper picture needs a paper whose entry carries flag 4096
// besides the model, source and media that print both sides in one pass.
TEST(MainChildTest, TheTwoSidedPaperPictureNeedsAPaperMadeForIt) {
  std::string model = SheetTestContext::ModelSource("discjet-d2", "flags24=0x48400");
  auto replace = [&model](const std::string& from, const std::string& to) {
    const std::size_t at = model.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    model.replace(at, from.size(), to);
  };
  replace("print_width=3060 flags2=0x1", "print_width=3060 flags2=0x41");
  replace("flags=0x20000000 flags12=0x4", "flags=0x20800000 flags12=0x4");
  replace("flags20=0x4000 flags24=0x1", "flags20=0x5000 flags24=0x1");
  SheetTestContext sheet("discjet-d2", model);
  CDriverSettings* settings = sheet.Settings();
  ASSERT_TRUE(settings->TestModelFlags24(0x40000));
  const struct {
    LONG paper;
    LONG base, overlay;
  } cases[] = {{9, 9900, 9901}, {1, 9500, 9501}, {11, 9500, 9501}};
  for (const auto& c : cases) {
    settings->SetPaperSize(c.paper);
    ASSERT_EQ(settings->GetPaperSize(), c.paper);
    LONG base = 0, overlay = 0;
    PaperPictures(settings, &base, &overlay);
    EXPECT_EQ(base, c.base) << c.paper;
    EXPECT_EQ(overlay, c.overlay) << c.paper;
  }
}

// The variant box names the kind of the source's variant: string 2701 for
// a borderless one, 2700 for one that only extends the printable area.
TEST(MainChildTest, TheVariantBoxSaysWhichVariantTheSourceHas) {
  const struct {
    const char* trayFlags;
    const char* text;
  } cases[] = {{"flags=0x410004", "Borderless"}, {"flags=0x50004", "Extended printable area"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trayFlags);
    std::string model = SheetTestContext::ModelSource("discjet-d1");
    const std::size_t at = model.find("flags=0x410004");
    ASSERT_NE(at, std::string::npos);
    model.replace(at, std::strlen("flags=0x410004"), c.trayFlags);
    SheetTestContext sheet("discjet-d1", model);
    Driver driver;
    MainChildOnPage page(sheet);
    ASSERT_NE(page.child, nullptr);
    EXPECT_EQ(Driver::Text(GetDlgItem(page.child, 2323)), c.text);
  }
}

// The orientation mark (24 x 24) is drawn over the paper picture (72 x 72)
// with their bottom-right corners together: the sheet of every paper
// picture reaches under the mark's letter, which would otherwise stand on
// the key colour beside the sheet.
TEST(MainChildTest, TheOrientationMarkStandsOnThePaperPicturesSheet) {
  SheetTestContext sheet("discjet-d1");
  UiResourceServices* resources = sheet.Context()->resources;
  HDC dc = CreateCompatibleDC(nullptr);
  for (UINT id : {9500u, 9550u, 9600u, 9650u, 9700u, 9750u, 9850u, 9900u}) {
    SCOPED_TRACE(id);
    HBITMAP picture = resources->LoadBitmap(id);
    ASSERT_NE(picture, nullptr);
    HGDIOBJ previous = SelectObject(dc, picture);
    // The letter's box in the upright mark: columns 6 to 17, rows 4 to 19.
    for (auto [u, v] : {std::pair{6, 4}, std::pair{17, 4}, std::pair{6, 19}, std::pair{17, 19}, std::pair{11, 12}})
      EXPECT_NE(GetPixel(dc, 48 + u, 48 + v), RGB(0, 128, 128)) << u << ", " << v;
    SelectObject(dc, previous);
    DeleteObject(picture);
  }
  DeleteDC(dc);
}

}  // namespace

namespace {

// Whether the page's mouse hook still serves `page`: a mouse move taken
// from the queue makes the hook post WM_USER (lParam 512) to the page.
bool MouseHookServes(HWND page, HWND window) {
  PostMessageW(window, WM_MOUSEMOVE, 0, 0);
  MSG msg{};
  PeekMessageW(&msg, window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
  bool posted = false;
  while (PeekMessageW(&msg, page, WM_USER, WM_USER, PM_REMOVE)) posted = posted || msg.lParam == 512;
  return posted;
}

HWND g_hookPage = nullptr;
WNDPROC g_childProc = nullptr;
int g_servedWhileDestroyed = -1;

LRESULT ChildProbe(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) g_servedWhileDestroyed = MouseHookServes(g_hookPage, window) ? 1 : 0;
  return CallWindowProcW(g_childProc, window, message, wParam, lParam);
}

}  // namespace

// The main page hooks the thread's mouse messages for its preview panel and
// removes the hook before it destroys its children, so no hook outlives
// the page and its module.
TEST(MainChildTest, ThePageRemovesItsMouseHookBeforeItsChildrenGo) {
  SheetTestContext sheet("discjet-d1");
  Driver driver;
  UiResourceServices* resources = sheet.Context()->resources;
  RegisterCustomControls(resources->ControlClassModule());
  PROPSHEETPAGEW record{};
  record.dwSize = sizeof record;
  record.lParam = reinterpret_cast<LPARAM>(sheet.Context());
  HWND sheetWindow = CreateWindowExW(0, u"#32770", u"Sheet", WS_POPUP, 0, 0, 700, 500, nullptr, nullptr, nullptr, nullptr);
  HWND page = resources->CreateDialog(900, sheetWindow, &MainPageProc, reinterpret_cast<LPARAM>(&record));
  ASSERT_NE(page, nullptr);
  HWND child = sheet.State()->mainChild;
  ASSERT_NE(child, nullptr);
  ASSERT_NE(sheet.State()->previewPanel, nullptr);
  EXPECT_TRUE(MouseHookServes(page, child)) << "the hook serves the page while it lives";
  g_hookPage = page;
  g_servedWhileDestroyed = -1;
  g_childProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChildProbe)));
  DestroyWindow(page);
  EXPECT_EQ(g_servedWhileDestroyed, 0) << "the child saw the hook still in place";
  g_hookPage = nullptr;
  DestroyWindow(sheetWindow);
  UnregisterCustomControls(resources->ControlClassModule());
}
