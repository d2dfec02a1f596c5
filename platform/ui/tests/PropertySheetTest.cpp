/*
 * Runs modal property sheets built from in-memory dialog templates and checks page changes, OK,
 * Cancel and Apply, Tab order and layout. A test hands its script to Driver::OnModal before it
 * calls DoModal or PropertySheetW; the script works the sheet while that call runs and has to
 * close it so that the call returns. Pages write what happens to them into a global log, calls for
 * CPropertyPage objects and win32 for plain dialog procedures. The logs keep their entries from
 * one test to the next, so a test that compares one clears it first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/resources/DialogTemplate.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/testing/Driver.h"

using ui::DialogTemplateBuilder;
using ui::testing::Driver;

namespace {

constexpr int kValue = 500;

std::vector<BYTE> PageTemplate(const char16_t* title) {
  // The layout test converts the same 180 by 90 units to pixels for comparison, so change both
  // together.
  DialogTemplateBuilder b(WS_CHILD | DS_CONTROL, 0, 0, 180, 90, title);
  b.Item(DialogTemplateBuilder::kEdit, u"", kValue, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 10, 10, 60, 12);
  return b.Build();
}

std::vector<std::string> calls;

class CLogPage : public CPropertyPage {
 public:
  CLogPage(const char* name, const char16_t* title) : CPropertyPage(PageTemplate(title)), name_(name) {}
  // Lies within the 1 to 9 that DoDataExchange accepts, so a page nobody edited can be left
  // without a refusal.
  int value = 5;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    // The transfer comes first so that the range check sees what was just typed: 12 is refused, 8
    // passes.
    DDX_Text(dx, kValue, value);
    DDV_MinMaxInt(dx, value, 1, 9);
  }
  BOOL OnSetActive() override {
    calls.push_back(name_ + " OnSetActive");
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    // Logged before the base class gets to validate, so a refused attempt leaves an entry too. The
    // base class's result decides whether the page may be left.
    calls.push_back(name_ + " OnKillActive");
    return CPropertyPage::OnKillActive();
  }
  void OnOK() override { calls.push_back(name_ + " OnOK"); }
  void OnCancel() override { calls.push_back(name_ + " OnCancel"); }

 private:
  std::string name_;
};

}  // namespace

TEST(PropertySheet, ARefusingPageStaysAndOkReachesEveryPageThatWasShown) {
  calls.clear();
  // Declared ahead of the sheet, which is given their addresses, so the pages are destroyed after
  // it.
  CLogPage first("first", u"First"), second("second", u"Second"), third("third", u"Third");
  CPropertySheet sheet("Label settings");
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  sheet.AddPage(&third);
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    EXPECT_FALSE(GetDlgItem(hwnd, ID_APPLY_NOW)) << "PSH_NOAPPLYNOW leaves out Apply";
    const HWND tab = sheet.GetTabControl();
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    driver.Select(tab, 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    driver.SetText(GetDlgItem(second.m_hWnd, kValue), "12");
    driver.Select(tab, 2);  // refused: 12 is out of range, a message box says so
    EXPECT_EQ(sheet.GetActiveIndex(), 1) << "the page that refused stays";
    // The tab control's own selection must agree with the sheet's active page after the refusal,
    // and the focus goes to the box at fault.
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(GetFocus(), GetDlgItem(second.m_hWnd, kValue));
    driver.SetText(GetDlgItem(second.m_hWnd, kValue), "8");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  // Arranged before DoModal because the message box comes up inside it, during the refused tab
  // change. The single text expected below also shows that 8 raised no second box.
  driver.AnswerMessageBox(IDOK);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(driver.MessageBoxTexts(), std::vector<std::string>{"Please enter an integer between 1 and 9."});
  EXPECT_EQ(second.value, 8);
  EXPECT_EQ(calls, (std::vector<std::string>{"first OnSetActive", "first OnKillActive", "second OnSetActive",
                                             "second OnKillActive",  // refused
                                             "second OnKillActive",  // OK leaves the page first
                                             "first OnOK", "second OnOK"}))
      << "the third page was never shown, so OK does not reach it";
  // The page object outlives its window, and its handle is null once the sheet has closed.
  EXPECT_FALSE(first.m_hWnd);
}

TEST(PropertySheet, CancelResetsEveryPageThatWasShown) {
  calls.clear();
  CLogPage first("first", u"First"), second("second", u"Second");
  // Starting at index 1 means the first page is never shown, so the log must hold nothing from it,
  // not even OnCancel.
  CPropertySheet sheet("Sheet", nullptr, 1);
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(sheet.GetActiveIndex(), 1) << "the start page";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, ID_APPLY_NOW)));
    second.SetModified();
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, ID_APPLY_NOW)));
    driver.Key(VK_ESCAPE);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // Cancel leaves the active page without OnKillActive, so its value is not validated on the way
  // out.
  EXPECT_EQ(calls, (std::vector<std::string>{"second OnSetActive", "second OnCancel"}));
}

// Tab goes through a sheet in the order a person sees it: from the tabs
// into the page below them, then to the buttons under the page, and back
// the same way; the page's controls still take the pointer over the tab
// control's frame.
TEST(PropertySheet, TabGoesFromTheTabsIntoThePageThenToTheButtons) {
  CLogPage first("first", u"First"), second("second", u"Second");
  CPropertySheet sheet("Sheet");
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    const HWND tab = sheet.GetTabControl();
    const HWND edit = GetDlgItem(first.m_hWnd, kValue);
    SetFocus(tab);
    // The focus expected after each Tab, starting from the tabs. Apply is missing because nothing
    // was modified and the focus skips a disabled button; the last entry closes the circle.
    const HWND forwards[] = {edit, GetDlgItem(hwnd, IDOK), GetDlgItem(hwnd, IDCANCEL), tab};
    for (const HWND expected : forwards) {
      driver.Key(VK_TAB);
      EXPECT_EQ(GetFocus(), expected) << "Tab reaches control " << GetDlgCtrlID(GetFocus()) << ", not "
                                      << GetDlgCtrlID(expected);
    }
    driver.KeyWith(VK_SHIFT, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, IDCANCEL)) << "Shift+Tab";
    SetFocus(edit);
    driver.KeyWith(VK_SHIFT, VK_TAB);
    EXPECT_EQ(GetFocus(), tab) << "Shift+Tab from the page";
    // GetWindowRect gives screen coordinates, which WindowFromPoint takes; two pixels in from the
    // corner is still inside the edit.
    RECT box{};
    GetWindowRect(edit, &box);
    EXPECT_EQ(WindowFromPoint(POINT{box.left + 2, box.top + 2}), edit) << "the pointer over the page's edit";
    driver.Key(VK_ESCAPE);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

namespace {

std::vector<std::string> win32;

INT_PTR PageProc(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    // Only WM_INITDIALOG brings the page structure, so its number is kept in the window for the
    // notifications that follow.
    SetWindowLongPtrW(hwnd, DWLP_USER, psp->lParam);
    win32.push_back("init " + std::to_string(psp->lParam));
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  const auto code = reinterpret_cast<const NMHDR*>(lParam)->code;
  const std::string page = std::to_string(GetWindowLongPtrW(hwnd, DWLP_USER));
  // Activation and deactivation are only logged; returning FALSE leaves them unhandled, which lets
  // the page change go ahead.
  if (code == PSN_SETACTIVE) win32.push_back("setactive " + page);
  if (code == PSN_KILLACTIVE) win32.push_back("killactive " + page);
  if (code == PSN_APPLY) {
    // The notification's lParam is nonzero when OK closes the sheet and zero for Apply, hence
    // "apply 1 ok" against "apply 1".
    win32.push_back("apply " + page + (reinterpret_cast<const PSHNOTIFY*>(lParam)->lParam ? " ok" : ""));
    // A dialog procedure's return value only says that it handled the message; the answer itself
    // travels in DWLP_MSGRESULT.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

TEST(PropertySheet, PlainPagesGetTheNotificationsThroughTheirDialogProcedures) {
  win32.clear();
  // Kept in locals until the sheet closes, because pResource is a pointer and the second page's
  // dialog is created only when it is selected.
  const auto first = PageTemplate(u"One");
  const auto second = PageTemplate(u"Two");
  PROPSHEETPAGEW pages[2] = {};
  for (int i = 0; i < 2; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEW);
    pages[i].dwFlags = PSP_DLGINDIRECT;
    pages[i].pResource = DialogTemplateBuilder::AsTemplate(i == 0 ? first : second);
    pages[i].pfnDlgProc = PageProc;
    pages[i].lParam = i + 1;
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof(header);
  // Says that ppsp points to an array of page structures, not to page handles.
  header.dwFlags = PSH_PROPSHEETPAGE;
  header.pszCaption = u"Properties";
  header.nPages = 2;
  header.ppsp = pages;
  Driver driver;
  driver.OnModal([&](HWND sheet) {
    EXPECT_TRUE(PropSheet_SetCurSel(sheet, nullptr, 1));
    driver.Click(GetDlgItem(sheet, ID_APPLY_NOW));  // disabled: nothing changed yet
    PropSheet_Changed(sheet, PropSheet_GetCurrentPageHwnd(sheet));
    driver.Click(GetDlgItem(sheet, ID_APPLY_NOW));
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  EXPECT_EQ(PropertySheetW(&header), 1);
  // Apply and OK each ask the active page first with killactive, then send apply to both pages in
  // order. Page 2 stays active after Apply, so OK asks it again.
  EXPECT_EQ(win32, (std::vector<std::string>{"init 1", "setactive 1", "killactive 1", "init 2", "setactive 2",
                                             "killactive 2", "apply 1", "apply 2",  // Apply
                                             "killactive 2", "apply 1 ok", "apply 2 ok"}));
}

// A row of tabs wider than the pages widens the sheet: the tabs stay
// inside the tab control's frame, the pages fill it and the buttons stand
// at its right edge, with a short row as with a long one.
TEST(PropertySheet, TheSheetIsLaidOutFromItsWidestTabRow) {
  struct Case {
    std::vector<const char16_t*> titles;
    bool widened;
  };
  const Case cases[] = {
      {{u" Text Settings ", u" Text Color ", u" Border ", u" Shadow ", u" Distortion ", u" Position "}, true},
      {{u"First", u"Second"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.titles.size());
    // The sheet is given raw pointers. When this vector grows it moves the unique_ptrs, not the
    // pages, so those addresses stay good.
    std::vector<std::unique_ptr<CLogPage>> pages;
    CPropertySheet sheet("Sheet");
    for (const char16_t* title : c.titles) {
      pages.push_back(std::make_unique<CLogPage>("page", title));
      sheet.AddPage(pages.back().get());
    }
    Driver driver;
    driver.OnModal([&](HWND hwnd) {
      const HWND tab = sheet.GetTabControl();
      RECT lastTab{};
      SendMessageW(tab, TCM_GETITEMRECT, c.titles.size() - 1, reinterpret_cast<LPARAM>(&lastTab));
      RECT frame{};
      GetClientRect(tab, &frame);
      EXPECT_LE(lastTab.right, frame.right) << "a tab hangs past the frame";
      // The page fills the frame below the tabs.
      RECT area = frame;
      // With FALSE the message turns the control's rectangle into the area left for a page. Only
      // widths are compared, so it does not matter that this one is in client and the page's in
      // screen coordinates.
      SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
      RECT page{};
      GetWindowRect(pages.front()->m_hWnd, &page);
      EXPECT_EQ(page.right - page.left, area.right - area.left);
      // The last button ends where the tab control's frame does.
      RECT tabOnScreen{}, cancel{}, client{};
      GetWindowRect(tab, &tabOnScreen);
      // Apply is the last button here, as this sheet does not set PSH_NOAPPLYNOW, so cancel
      // receives its rectangle.
      GetWindowRect(GetDlgItem(hwnd, ID_APPLY_NOW), &cancel);
      EXPECT_EQ(cancel.right, tabOnScreen.right);
      GetClientRect(hwnd, &client);
      // Maps both corners to the screen, where the tab control's rectangle was measured.
      MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
      EXPECT_LE(tabOnScreen.right, client.right);
      // The pages of 180 units grow with a row of tabs wider than they.
      const RECT pageUnits = ui::DialogUnitsToPixels(RECT{0, 0, 180, 90});
      // The left edge of pageUnits is 0, so its right edge is the width of 180 units. The row of
      // six titles must exceed that by more than 6 pixels; the short row skips this check.
      if (c.widened) EXPECT_GT(area.right - area.left, pageUnits.right + 6);
      driver.Click(GetDlgItem(hwnd, IDCANCEL));
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  }
}
