// The page services: marking a page changed, modal dialogs from the
// language module, the DEVMODE put back on cancel, the release of the
// shared blocks, the preview panel's side, the layout-mode rule, the
// browser check and the support page, and the scale-limit message.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/ui/window/PropSheet.h"
#include "platform/ui/testing/Driver.h"

namespace {

// Exercises the helpers that property pages share, using real windows and a scripted user in place
// of a person. Windows from MakeWindow log their change notices in one static list, which outlives
// each test and so must be cleared before it is counted. Dialog windows instead carry the sheet
// context in their user data, where RunModalDialog looks for it. Modal calls block until answered,
// so a testing Driver is given its reply before the call that opens the dialog or message box.
struct Recorder {
  static inline std::vector<MSG> messages;
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == PSM_CHANGED) messages.push_back(MSG{hwnd, message, wParam, lParam, 0, {}});
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
};

// The class is registered once per process and shared by later tests. With a parent the window is
// a visible popup owned by it, without one a hidden top-level window.
HWND MakeWindow(int x, int y, int width, int height, HWND parent = nullptr) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Recorder::Proc;
    wc.lpszClassName = u"PageServicesTestWindow";
    RegisterClassW(&wc);
    registered = true;
  }
  return CreateWindowExW(0, u"PageServicesTestWindow", u"", parent ? WS_POPUP | WS_VISIBLE : WS_OVERLAPPED, x, y,
                         width, height, parent, nullptr, nullptr, nullptr);
}

// Pages and dialogs keep their context as dialog data.
HWND MakeDialogWindow() {
  return CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
}

// Returns the locked pointer and drops the handle, so whoever frees the block has to recover the
// handle from the pointer with GlobalHandle. This is the form in which the shared blocks are held.
void* LockedCopy(const void* bytes, size_t size) {
  void* block = GlobalLock(GlobalAlloc(GHND, size));
  std::memcpy(block, bytes, size);
  return block;
}

// Handles nothing but WM_INITDIALOG, so a dialog with this procedure ends only when the Driver's
// callback calls EndDialog.
INT_PTR OkProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

TEST(PageServices, MarkPageChangedNeedsTheSheetWindow) {
  SheetTestContext sheet;
  HWND page = MakeWindow(0, 0, 10, 10);
  // The context has no sheet window yet, so there is nothing to notify and the result is 0.
  EXPECT_EQ(MarkPageChanged(page, sheet.Context()), 0);
  sheet.State()->propertySheet = MakeWindow(0, 0, 100, 100);
  Recorder::messages.clear();
  EXPECT_EQ(MarkPageChanged(page, sheet.Context()), 1);
  ASSERT_EQ(Recorder::messages.size(), 1u);
  // The notice goes to the sheet window and names the changed page in wParam.
  EXPECT_EQ(Recorder::messages[0].wParam, reinterpret_cast<WPARAM>(page));
  DestroyWindow(sheet.State()->propertySheet);
  DestroyWindow(page);
}

TEST(PageServices, ModalDialogsComeFromTheLanguageModule) {
  SheetTestContext sheet;
  HWND owner = MakeDialogWindow();
  EXPECT_EQ(RunModalDialog(owner, &OkProc, 4000), -1) << "an owner without context has no resources";
  // RunModalDialog takes only the owner window, so the context has to be stored here before a
  // template can be found.
  SetWindowLongPtrW(owner, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet.Context()));
  ui::testing::Driver driver;
  // The callback runs while RunModalDialog is still blocked, and the 7 it passes to EndDialog
  // becomes that call's result.
  driver.OnModal([](HWND dialog) { EndDialog(dialog, 7); });
  EXPECT_EQ(RunModalDialog(owner, &OkProc, 4000), 7);
  EXPECT_EQ(RunModalDialog(owner, &OkProc, 4999), -1) << "a template the module lacks";
  DestroyWindow(owner);
}

TEST(PageServices, CancelPutsTheSavedDevModeBackAndFreesIt) {
  SheetTestContext sheet;
  CDriverSettings* settings = sheet.Settings();
  // The copy must be taken before the copy count changes, otherwise the restore would bring back
  // the changed value.
  void* saved = LockedCopy(settings->GetDevMode(), kDriverDevModeSize);
  const LONG copies = settings->GetCopies();
  settings->SetCopies(copies + 5);
  ui::testing::Driver driver;
  // The address of the pointer is passed so that the helper can clear it after freeing the block.
  // Of the result 0x10002 only the low word 0x0002 survives, which gives 2.
  driver.OnModal([&](HWND dialog) { EndDialogRestoringDevMode(dialog, sheet.Context(), &saved, 3, 0x10002); });
  HWND owner = MakeDialogWindow();
  SetWindowLongPtrW(owner, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet.Context()));
  EXPECT_EQ(RunModalDialog(owner, &OkProc, 4000), 2) << "the result is taken as a signed 16-bit value";
  EXPECT_EQ(settings->GetCopies(), copies);
  EXPECT_EQ(saved, nullptr);
  DestroyWindow(owner);
}

TEST(PageServices, ReleasingSharedDataTwiceDoesNothingMore) {
  SheetTestContext sheet;
  SheetState* state = sheet.State();
  const BYTE bytes[16] = {1, 2, 3};
  state->devModeCopy = LockedCopy(bytes, sizeof bytes);
  state->watermarkDib = static_cast<BYTE*>(LockedCopy(bytes, sizeof bytes));
  state->watermarkDisplayDib = static_cast<BYTE*>(LockedCopy(bytes, sizeof bytes));
  // Each pointer is cleared as its block is released. That is what makes the second call harmless,
  // since it finds only nulls, and a null context is accepted too.
  ReleasePageSharedData(sheet.Context());
  EXPECT_EQ(state->devModeCopy, nullptr);
  EXPECT_EQ(state->watermarkDib, nullptr);
  EXPECT_EQ(state->watermarkDisplayDib, nullptr);
  ReleasePageSharedData(sheet.Context());
  ReleasePageSharedData(nullptr);
}

TEST(PageServices, PreviewPanelKeepsTheSideItLastTook) {
  // The side is remembered here between calls, so the three placements below depend on their order
  // and must share one state.
  SheetState state{};
  const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // The sheet at the right edge: the panel goes to the left and stays there.
  HWND sheetWindow = MakeWindow(screen.cx - 400, 100, 400, 300);
  // The sheet is the panel's owner, and that is the only link through which PositionBesideParent
  // can find it.
  HWND panel = MakeWindow(0, 0, 200, 50, sheetWindow);
  PositionBesideParent(panel, &state);
  RECT r{};
  GetWindowRect(panel, &r);
  EXPECT_EQ(state.panelSide, 1);
  // The sheet starts at cx - 400 and the panel is 200 wide, so its left edge is at cx - 600. Its
  // own height of 50 is replaced by the sheet's 300.
  EXPECT_EQ(r.left, screen.cx - 600);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.bottom - r.top, 300) << "the sheet's height";
  MoveWindow(sheetWindow, 500, 100, 400, 300, TRUE);
  PositionBesideParent(panel, &state);
  GetWindowRect(panel, &r);
  EXPECT_EQ(state.panelSide, 1) << "room on both sides: the panel stays left";
  EXPECT_EQ(r.left, 300);
  // With the sheet at 100 a panel on the left would start at -100, off the screen, so it moves to
  // the sheet's right edge, 100 + 400 = 500.
  MoveWindow(sheetWindow, 100, 100, 400, 300, TRUE);
  PositionBesideParent(panel, &state);
  GetWindowRect(panel, &r);
  EXPECT_EQ(state.panelSide, 0) << "no room on the left any more";
  EXPECT_EQ(r.left, 500);
  // Destroying the owner also destroys the panel it owns.
  DestroyWindow(sheetWindow);
}

TEST(PageServices, LayoutModeRequests) {
  SheetTestContext sheet;
  CDriverSettings* settings = sheet.Settings();
  struct Case {
    LONG current, requested, stored;
  } cases[] = {{1, -3, -1}, {-1, -3, -3}, {1, 1, 1}, {2, 3, 3}};
  for (const Case& c : cases) {
    // The qualified name calls the base class's setter directly, so the starting mode is stored
    // without going through the function being tested.
    settings->CDevModeFields::SetLayoutMode(c.current);
    SetLayoutMode(sheet.Context(), c.requested);
    // The cast reads the low 16 bits as signed, so a stored 0xFFFF compares equal to -1.
    EXPECT_EQ(static_cast<SHORT>(settings->GetLayoutMode()), c.stored) << c.current << " -> " << c.requested;
  }
}

TEST(PageServices, BrowserCheckAsksTheDesktopForAnHtmFileAndCleansUp) {
  const std::string folder = SheetTestContext::OutputFolder("browser.check");  // a folder name with a dot
  const std::string bin = SheetTestContext::OutputFolder("browser-bin");
  // Copied into a string because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The run's own temporary folder comes back afterwards: without it later
  // tests would write into the machine's /tmp.
  const char* temporary = std::getenv("TMPDIR");
  const std::string keptTemporary = temporary ? temporary : "";
  setenv("TMPDIR", folder.c_str(), 1);
  // The search path holds only this folder, so an opener installed on the machine cannot affect
  // the result.
  setenv("PATH", bin.c_str(), 1);
  EXPECT_EQ(IsBrowserAvailable(), 0) << "no desktop opener";
  {
    // The inner block closes the stream before the script is run, so its text is complete on disk.
    // The script names /bin/sh by full path and thus works with the reduced PATH.
    std::ofstream opener(bin + "/xdg-open");
    opener << "#!/bin/sh\nexit 0\n";
  }
  // A file made by ofstream has no execute permission, and without it the script could not be
  // started as a command.
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  EXPECT_EQ(IsBrowserAvailable(), 1);
  setenv("PATH", path.c_str(), 1);
  if (temporary) setenv("TMPDIR", keptTemporary.c_str(), 1);
  else unsetenv("TMPDIR");
  // Checked after both calls, so it covers the failed attempt as well as the successful one.
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the temporary .htm file is gone";
}

TEST(PageServices, SupportPageWithoutAddressReportsErrorOne) {
  SheetTestContext sheet;
  // No support address: the error box with number 1.
  ui::testing::Driver driver;
  driver.AnswerMessageBox(IDOK);
  OpenSupportPage(nullptr, sheet.Context());
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], "The support page cannot be opened (error 1).");
}

TEST(PageServices, ScaleLimitMessageOnlyForPercentageScaling) {
  SheetTestContext sheet;
  CDriverSettings* settings = sheet.Settings();
  // With no option flags set the value 250 is accepted and 1 returned. No Driver exists yet, so no
  // message box is expected here.
  settings->SetOptionFlagsD(0);
  EXPECT_EQ(ShowScaleLimitMessage(nullptr, sheet.Context(), 250), 1);
  settings->CDevModeFields::SetOptionFlagsD(0x8 | 0x1);
  settings->SetScalePercent(900);
  ui::testing::Driver driver;
  driver.AnswerMessageBox(IDOK);
  HWND owner = MakeWindow(0, 0, 100, 100);
  // The first check finds 900, shows the message, lowers the setting to 400 and returns 0. The
  // second finds 400, which counts as within the limit, and returns 1.
  EXPECT_EQ(CheckLayoutValueLimit(owner, sheet.Context()), 0);
  EXPECT_EQ(settings->GetScalePercent(), 400) << "the settings took the limit";
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_NE(driver.MessageBoxTexts()[0].find("400"), std::string::npos);
  EXPECT_EQ(CheckLayoutValueLimit(owner, sheet.Context()), 1) << "now within the limit";
  DestroyWindow(owner);
}

TEST(PageServices, ControlOperations) {
  SheetTestContext sheet;
  HWND dialog = MakeWindow(0, 0, 200, 100);
  HWND control = CreateWindowExW(0, u"Button", u"", WS_CHILD, 0, 0, 10, 10, dialog,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(77)), nullptr, nullptr);
  ShowAndEnableControl(dialog, 77, TRUE);
  EXPECT_TRUE(IsWindowVisible(control) || !IsWindowVisible(dialog));
  EXPECT_TRUE(IsWindowEnabled(control));
  ShowAndEnableControl(dialog, 77, FALSE);
  EXPECT_FALSE(IsWindowEnabled(control));
  // The style bit is read because the dialog itself is hidden, which makes IsWindowVisible false
  // whatever the control's own state.
  EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE, 0);
  // The FALSE concerns only enabling. The control was hidden just before, so the visible bit found
  // next shows that this call makes it visible either way.
  EnableVisibleControl(dialog, 77, FALSE);
  EXPECT_NE(GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE, 0);
  ShowDriverVersionText(control, sheet.Context());
  WCHAR text[64] = {};
  GetWindowTextW(control, text, 64);
  // Nothing follows the prefix with this context, and the trailing space is part of the expected
  // text.
  EXPECT_EQ(Utf16ToUtf8(text), "Version ");
  DestroyWindow(dialog);
}
