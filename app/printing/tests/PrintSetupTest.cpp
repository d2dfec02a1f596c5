// The printer set-up dialog over the printer-settings wrapper: its own
// paper lists for a printer the interface drives, the wrapper's
// orientation, printer changes, Properties and the help popups.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/printing/VwTvq.h"
#include "app/printing/dialogs/PrintSetupDlg.h"
#include "app/printing/res/PrintingIds.h"
#include "app/shell/ShellApp.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/print/WinSpool.h"
#include "platform/ui/testing/Driver.h"
#include "tools/printer-setup/PrinterSetup.h"

namespace fs = std::filesystem;
using ui::testing::Driver;

namespace {

constexpr const char* kShipped = "Ondix DiscJet D1";
constexpr const char* kPlain = "Plain Writer";
// Ids of the print dialog's own controls. The IDC_ lists take the place of the standard size and
// source lists while the wrapper drives the printer, so the tests look at which of the two sets is
// visible.
constexpr int kStandardSize = 1137, kStandardSource = 1138, kPrinters = 1136, kPortrait = 1056, kLandscape = 1057;

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
bool Shown(HWND dialog, int id) { return IsWindowVisible(Item(dialog, id)) != FALSE; }

// Returns an empty string when nothing is selected, as CB_GETCURSEL then answers -1. CB_GETLBTEXT
// takes no buffer length, so an entry must fit in the 256 bytes.
std::string Selected(HWND dialog, int id) {
  const LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  char text[256] = {};
  if (at >= 0) SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

// Searches from the top for the whole text, not a prefix, and returns -1 when no entry matches.
int LineOf(HWND dialog, int id, const char* text) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text)));
}

// Finds a popup by its window class alone, so a test must destroy one popup before it looks for
// the next.
HWND HelpPopup() { return FindWindowW(u"KaveloHelpPopup", nullptr); }

class TestApp : public CLbxShellApp {
 public:
  TestApp() : CLbxShellApp("PrintSetupTest") {}
};

// The shipped printer, and a printer whose driver has no settings
// interface (its modules are not there).
class PrintSetup : public ::testing::Test {
 protected:
  // Runs once for the suite and installs both printers before any test opens one.
  // KAVELO_BINARY_DIR and XDG_DATA_HOME must be set, since a path cannot be made from a null
  // pointer.
  static void SetUpTestSuite() {
    std::string message;
    const fs::path driver = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
    ASSERT_EQ(InstallShippedPrinter(driver.string(), ShippedPrinter{}, &message), 0u) << message;
    const fs::path files = fs::path(std::getenv("XDG_DATA_HOME")) / "plain-driver";
    fs::create_directories(files);
    // Each file holds just its own name as text: the driver's paths lead to real files, but none
    // of them can be loaded as a module.
    for (const char* name : {"gfx.so", "ui.so", "data.ini"}) std::ofstream(files / name) << name;
    // The driver record below keeps only pointers into these strings, so they must live until
    // AddPrinterDriverExW has returned.
    const WString gfx = Utf8ToUtf16((files / "gfx.so").string());
    const WString ui = Utf8ToUtf16((files / "ui.so").string());
    const WString data = Utf8ToUtf16((files / "data.ini").string());
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pName = const_cast<LPWSTR>(u"Plain Writer Driver");
    info.pDriverPath = const_cast<LPWSTR>(gfx.c_str());
    info.pDataFile = const_cast<LPWSTR>(data.c_str());
    info.pConfigFile = const_cast<LPWSTR>(ui.c_str());
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info), 0));
    PORT_INFO_1W port{const_cast<LPWSTR>(u"/tmp/kavelo-plain.prn")};
    // The result is not checked, so a port that is already there does not stop the set-up.
    AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&port), const_cast<LPWSTR>(kLocalPortMonitor));
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = const_cast<LPWSTR>(u"Plain Writer");
    printer.pPortName = const_cast<LPWSTR>(u"/tmp/kavelo-plain.prn");
    printer.pDriverName = const_cast<LPWSTR>(u"Plain Writer Driver");
    if (HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer))) ClosePrinter(handle);
    // Comes last because it opens the shipped printer, which must be installed by then.
    StoreDriverSettings();
  }
  // The shipped printer keeps its driver's settings, as an installed
  // printer does, so that a dialog that picks it hands them over.
  static void StoreDriverSettings() {
    CVwTvq tvq;
    ASSERT_TRUE(tvq.OpenByName(kShipped, nullptr));
    // The block belongs to the caller. It is converted while locked, and since the converted bytes
    // are held in a vector of their own, it can be freed before the printer is opened.
    HGLOBAL block = tvq.CopyDevMode();
    ASSERT_NE(block, nullptr);
    std::vector<BYTE> wide = DevModeAnsiToWide(DevModeBytes(static_cast<const DEVMODEA*>(GlobalLock(block))));
    GlobalUnlock(block);
    GlobalFree(block);
    ASSERT_FALSE(wide.empty());
    HANDLE handle = nullptr;
    // SetPrinterW changes the stored printer, which a handle opened with default rights may not be
    // allowed to do.
    PRINTER_DEFAULTSW rights{nullptr, nullptr, PRINTER_ALL_ACCESS};
    WString name = Utf8ToUtf16(kShipped);
    ASSERT_TRUE(OpenPrinterW(name.data(), &handle, &rights));
    DWORD needed = 0;
    // Called without a buffer only to learn the size; the second call then fills a buffer of
    // exactly that many bytes.
    GetPrinterW(handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(handle, 2, info.data(), needed, &needed));
    auto* two = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    // Only the DEVMODE pointer is replaced, and the other fields go back as they were read. wide
    // must stay alive until SetPrinterW has taken it.
    two->pDevMode = reinterpret_cast<DEVMODEW*>(wide.data());
    EXPECT_TRUE(SetPrinterW(handle, 2, info.data(), 0));
    ClosePrinter(handle);
  }
  void SetUp() override {
    ASSERT_TRUE(m_tvq.OpenByName(kShipped, nullptr));
    HGLOBAL names = MakeDevNames(kShipped, m_tvq.GetPortName(), FALSE);
    // The program gets the same printer and settings the wrapper is open on, so the dialog starts
    // with the two in agreement. The test does not free either block afterwards.
    m_app.SelectPrinter(names, m_tvq.CopyDevMode());
    // The dialog works on the test's own wrapper, which is how a test can read from m_tvq what the
    // dialog changed. m_tvq is declared before m_dialog and so outlives it.
    m_dialog.m_pTvq = &m_tvq;
  }

  TestApp m_app;
  CVwTvq m_tvq;
  CPrintSetupDlg m_dialog{TRUE, CPrintDialog::kDefaultFlags, nullptr};
  Driver m_driver;
};

TEST_F(PrintSetup, ADrivenPrinterShowsTheWrappersListsAndOrientation) {
  // Letter, landscape, the sheet feeder (source 7) and plain paper. None of these is what the test
  // ends with, so the size, source and orientation checked after OK must have come from the
  // dialog.
  ASSERT_TRUE(m_tvq.SetupJacketPrint(DMPAPER_LETTER, 2, 7, 1, -1, 1));
  m_driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(Selected(hwnd, kPrinters), kShipped);
    EXPECT_TRUE(Shown(hwnd, IDC_PAPER_SIZE));
    EXPECT_FALSE(Shown(hwnd, kStandardSize));
    EXPECT_EQ(Selected(hwnd, IDC_PAPER_SIZE), "Letter");
    EXPECT_EQ(Selected(hwnd, IDC_PAPER_SOURCE), "Sheet feeder");
    // Messages still waiting are handled before the orientation buttons are read.
    m_driver.Pump();
    EXPECT_EQ(IsDlgButtonChecked(hwnd, kLandscape), BST_CHECKED) << "the wrapper's landscape";
    // The tray has no Letter: A4 is chosen for it.
    m_driver.Select(Item(hwnd, IDC_PAPER_SOURCE), LineOf(hwnd, IDC_PAPER_SOURCE, "CD/DVD tray"));
    EXPECT_EQ(Selected(hwnd, IDC_PAPER_SIZE), "A4");
    m_driver.Click(Item(hwnd, kPortrait));
    // Properties shows the driver's pages, on the program's one window
    // layer: Cancel there changes nothing and says nothing.
    m_driver.Click(Item(hwnd, 1025));
    m_driver.Click(Item(hwnd, IDOK));
  });
  // Answers the property sheet that the Properties click opens while the step above is still
  // running. Cancel is looked for in the whole window tree of the sheet.
  m_driver.OnModal([&](HWND sheet) { m_driver.Click(Driver::FindDeep(sheet, IDCANCEL)); });
  ASSERT_EQ(m_app.DoPrintDialog(&m_dialog), IDOK);
  EXPECT_STREQ(m_tvq.GetCurrentPaperSourceName(), "CD/DVD tray");
  EXPECT_STREQ(m_tvq.GetCurrentPaperSizeName(), "A4");
  // 1 is portrait, chosen in the dialog over the landscape set at the start.
  EXPECT_EQ(m_tvq.GetOrientation(), 1);
}

TEST_F(PrintSetup, APrinterTheInterfaceRefusesGetsTheStandardLists) {
  m_driver.OnModal([&](HWND hwnd) {
    // Picking the plain printer closes the wrapper and swaps the lists; picking the shipped one
    // brings both back. The last pick returns to the plain printer, so OK is tested after a change
    // in each direction.
    m_driver.Select(Item(hwnd, kPrinters), LineOf(hwnd, kPrinters, kPlain));
    EXPECT_FALSE(m_tvq.IsSupportedPrinter());
    EXPECT_TRUE(Shown(hwnd, kStandardSource));
    EXPECT_FALSE(Shown(hwnd, IDC_PAPER_SOURCE));
    m_driver.Select(Item(hwnd, kPrinters), LineOf(hwnd, kPrinters, kShipped));
    EXPECT_TRUE(m_tvq.IsSupportedPrinter()) << "the wrapper opens again on a printer it drives";
    EXPECT_TRUE(Shown(hwnd, IDC_PAPER_SOURCE));
    m_driver.Select(Item(hwnd, kPrinters), LineOf(hwnd, kPrinters, kPlain));
    m_driver.Click(Item(hwnd, IDOK));
  });
  ASSERT_EQ(m_app.DoPrintDialog(&m_dialog), IDOK);
  EXPECT_STREQ(m_dialog.GetDeviceName(), kPlain) << "the dialog's own OK for a printer the wrapper cannot drive";
}

TEST_F(PrintSetup, HelpPopupsForTheControls) {
  m_driver.OnModal([&](HWND hwnd) {
    // F1 over the comment shows the printer text at the control's corner.
    RECT comment{};
    GetWindowRect(Item(hwnd, 1100), &comment);
    // The pointer position is given as (0, 0), far from the control, so a popup at the control's
    // lower left corner can only have been placed by the control's rectangle.
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 1100, Item(hwnd, 1100), 0, {0, 0}};
    SendMessageW(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    HWND popup = HelpPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Driver::Text(popup),
              "Information on the selected printer including the name and the location is displayed.");
    RECT at{};
    GetWindowRect(popup, &at);
    EXPECT_EQ(at.left, comment.left);
    EXPECT_EQ(at.top, comment.bottom);
    // Without this the next search would find this popup again and the check that none is open
    // would fail.
    DestroyWindow(popup);
    // A right click where no control is shows no menu; on the orientation
    // group What's This? shows the popup at the pointer.
    RECT dialog{};
    GetWindowRect(hwnd, &dialog);
    // Three pixels in from the dialog's lower right corner, with the dialog itself as the window
    // clicked. No menu answer is queued for this click.
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(dialog.right - 3, dialog.bottom - 3));
    EXPECT_EQ(HelpPopup(), nullptr);
    RECT group{};
    GetWindowRect(Item(hwnd, 1072), &group);
    const POINT pointer{group.right - 4, group.top + 4};
    // Queued before the click, because the menu runs its own message loop inside SendMessageW and
    // must be answered before that call returns.
    m_driver.AnswerMenu(ID_WHATS_THIS);
    // WM_CONTEXTMENU carries screen coordinates, so the point taken from GetWindowRect goes in
    // unchanged.
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pointer.x, pointer.y));
    popup = HelpPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Driver::Text(popup), "Select the print orientation of the document. Select portrait or landscape.");
    GetWindowRect(popup, &at);
    EXPECT_EQ(at.left, pointer.x);
    EXPECT_EQ(at.top, pointer.y);
    DestroyWindow(popup);
    m_driver.Click(Item(hwnd, IDCANCEL));
  });
  EXPECT_EQ(m_app.DoPrintDialog(&m_dialog), IDCANCEL);
}

}  // namespace
