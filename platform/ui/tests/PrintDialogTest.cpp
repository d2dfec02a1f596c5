// The print and print set-up dialogs, the application's current printer and
// the print loop of a view, on printers whose driver has no modules here.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/devices/RecordingDevice.h"
#include "platform/print/WinSpool.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/printing/PrinterBlocks.h"
#include "platform/ui/frames/View.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/testing/Driver.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;
using ui::testing::Driver;

namespace {

// Gives the text of the chosen line, or an empty string when nothing is chosen, since CB_GETCURSEL
// then answers -1. CB_GETLBTEXT is told no buffer size, so lines must stay under 256 bytes.
std::string ComboText(HWND dialog, int id) {
  const LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  char text[256] = {};
  if (at >= 0) SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

// Starting at -1 searches the list from its first line. The whole line must match, so "A4" does
// not find a longer name that begins with it; without a match the result is -1.
int ComboIndex(HWND dialog, int id, const char* text) {
  return static_cast<int>(
      SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
}

// Uses EXPECT because ASSERT cannot return from a function with a result. After a failed read the
// caller goes on with whatever names holds.
DevNamesText Names(HGLOBAL block) {
  DevNamesText names;
  EXPECT_TRUE(ReadDevNames(block, &names));
  return names;
}

// Copies only the public part, as a block may carry the driver's own bytes behind it. A block that
// is refused or too short gives a zeroed record, so later comparisons fail instead of reading past
// its end.
DEVMODEA DevModeOf(HGLOBAL block) {
  DEVMODEA dm{};
  const std::vector<BYTE> bytes = ReadDevModeBlock(block);
  EXPECT_GE(bytes.size(), sizeof dm);
  if (bytes.size() >= sizeof dm) std::memcpy(&dm, bytes.data(), sizeof dm);
  return dm;
}

// Clearing the handles keeps a second call from freeing twice and leaves the record empty, which
// GetDefaults requires.
void FreeBlocks(PRINTDLGA& pd) {
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  pd.hDevMode = pd.hDevNames = nullptr;
}

// A machine with two printers of a driver whose modules are missing: what
// the dialogs show comes from the print system alone.
class PrintDialogTest : public ::testing::Test {
 protected:
  // Registry and profile outlive a test, so the leftovers are removed at the start, where a test
  // that broke off cannot prevent it. The order after that matters: a printer names its driver and
  // port, so both are added first, and the default is chosen from printers already installed.
  void SetUp() override {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    fs::remove(MachineWinIniPath());
    WriteProfileStringW(u"windows", nullptr, nullptr);
    const fs::path files = fs::path(std::getenv("XDG_DATA_HOME")) / "print-dialog-driver";
    fs::create_directories(files);
    // Each file holds just its own name as text. That gives the driver paths that exist, but
    // nothing that can be loaded as a module.
    for (const char* name : {"driver.so", "config.so", "data.ini"}) std::ofstream(files / name) << name;
    const WString driver = Utf8ToUtf16((files / "driver.so").string());
    const WString config = Utf8ToUtf16((files / "config.so").string());
    const WString data = Utf8ToUtf16((files / "data.ini").string());
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pName = const_cast<LPWSTR>(u"Plain Driver");
    info.pDriverPath = const_cast<LPWSTR>(driver.c_str());
    info.pDataFile = const_cast<LPWSTR>(data.c_str());
    info.pConfigFile = const_cast<LPWSTR>(config.c_str());
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info), 0));
    for (const char16_t* port : {u"/tmp/kavelo-first.prn", u"/tmp/kavelo-second.prn"}) {
      PORT_INFO_1W portInfo{const_cast<LPWSTR>(port)};
      AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&portInfo), const_cast<LPWSTR>(kLocalPortMonitor));
    }
    // The two printers differ in paper, so a test can tell from Letter or A4 whose settings it
    // sees.
    Install(u"First Printer", u"/tmp/kavelo-first.prn", DMPAPER_LETTER);
    Install(u"Second Printer", u"/tmp/kavelo-second.prn", DMPAPER_A4);
    ASSERT_TRUE(SetDefaultPrinterW(u"Second Printer"));
  }

  // Adds a printer on the driver that SetUp registered. A failed ASSERT in here leaves only this
  // function, and SetUp runs on.
  static void Install(const char16_t* name, const char16_t* port, short paper) {
    DEVMODEW dm{};
    // Copies the name without its terminator, which the zeroed record supplies. "First Printer"
    // has 13 characters, so 26 bytes go into a field of 32 characters; a name must stay below 32.
    std::memcpy(dm.dmDeviceName, name, WStrLen(name) * 2);
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = paper;
    dm.dmCopies = 1;
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(name);
    info.pPortName = const_cast<LPWSTR>(port);
    info.pDriverName = const_cast<LPWSTR>(u"Plain Driver");
    info.pComment = const_cast<LPWSTR>(u"test printer");
    info.pDevMode = &dm;
    HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    ASSERT_NE(printer, nullptr);
    // Closing gives up the handle only; the printer stays installed.
    ClosePrinter(printer);
  }
};

TEST_F(PrintDialogTest, DefaultsComeWithoutADialog) {
  CPrintDialog dialog(FALSE);
  ASSERT_TRUE(dialog.GetDefaults());
  EXPECT_STREQ(dialog.GetDeviceName(), "Second Printer");
  EXPECT_STREQ(dialog.GetPortName(), "/tmp/kavelo-second.prn");
  EXPECT_STREQ(dialog.GetDriverName(), "winspool");
  // The flag marks the block as naming the default printer. The application later relies on it to
  // decide whether to follow a change of default.
  EXPECT_TRUE(Names(dialog.m_pd.hDevNames).flags & DN_DEFAULTPRN);
  const DEVMODEA dm = DevModeOf(dialog.m_pd.hDevMode);
  EXPECT_STREQ(dm.dmDeviceName, "Second Printer");
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dialog.GetPrinterDC(), nullptr) << "defaults make no context";
  // Defaults are refused into blocks that are already there.
  EXPECT_FALSE(dialog.GetDefaults());
  // Must be read before another common dialog call, which would replace the error.
  EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
  FreeBlocks(dialog.m_pd);

  // Takes away printers and default alike, so that the lookup has nothing to fall back on. A new
  // dialog object is needed as well: the refusal for blocks already present would otherwise hide
  // the error wanted here.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
  WriteProfileStringW(u"windows", nullptr, nullptr);
  CPrintDialog none(FALSE);
  EXPECT_FALSE(none.GetDefaults());
  EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
  // Returns without a dialog having run, which is why no Driver stands ready to close one.
  EXPECT_EQ(none.DoModal(), IDCANCEL) << "no printer to choose";
}

TEST_F(PrintDialogTest, SetupFollowsThePrinterAndSettingsChosenAndPutsThemBackOnCancel) {
  CPrintDialog dialog(TRUE);
  ASSERT_TRUE(dialog.GetDefaults());
  // Kept to compare handles, not contents: after Cancel the record must hold this very block
  // again, not an equal copy.
  const HGLOBAL givenNames = dialog.m_pd.hDevNames;
  Driver driver;
  // The callback has to be registered before DoModal, which does not return until the dialog ends.
  // It runs inside the modal loop, so it can look at dialog while the choices take effect.
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(ComboText(hwnd, cmb1), "Second Printer");
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, stc14)), "/tmp/kavelo-second.prn");
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, stc11)), "Plain Driver");
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, stc13)), "test printer");
    EXPECT_EQ(ComboText(hwnd, cmb2), "A4");
    driver.Select(GetDlgItem(hwnd, cmb1), ComboIndex(hwnd, cmb1, "First Printer"));
    // The record follows the choice while the dialog runs.
    EXPECT_STREQ(dialog.GetDeviceName(), "First Printer");
    // Choosing a printer brings in that printer's own settings, so the paper turns from A4 to the
    // Letter that Install gave the first one.
    EXPECT_EQ(ComboText(hwnd, cmb2), "Letter");
    // In the set-up dialog rad2 stands for landscape; in the print dialog the same id is the
    // selection button.
    driver.Click(GetDlgItem(hwnd, rad2));
    driver.Select(GetDlgItem(hwnd, cmb2), ComboIndex(hwnd, cmb2, "A5"));
    EXPECT_EQ(DevModeOf(dialog.m_pd.hDevMode).dmOrientation, DMORIENT_LANDSCAPE);
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.m_pd.hDevNames, givenNames) << "the caller's blocks stay the caller's";
  EXPECT_STREQ(dialog.GetDeviceName(), "Second Printer");
  EXPECT_EQ(DevModeOf(dialog.m_pd.hDevMode).dmOrientation, DMORIENT_PORTRAIT);

  // The second run starts from the restored blocks, so the choices are made anew before OK keeps
  // them.
  driver.OnModal([&](HWND hwnd) {
    driver.Select(GetDlgItem(hwnd, cmb1), ComboIndex(hwnd, cmb1, "First Printer"));
    driver.Click(GetDlgItem(hwnd, rad2));
    driver.Select(GetDlgItem(hwnd, cmb2), ComboIndex(hwnd, cmb2, "A5"));
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_STREQ(dialog.GetDeviceName(), "First Printer");
  // The flag has to go with the change of printer, as the default is still the second one.
  EXPECT_FALSE(Names(dialog.m_pd.hDevNames).flags & DN_DEFAULTPRN);
  const DEVMODEA dm = DevModeOf(dialog.m_pd.hDevMode);
  EXPECT_STREQ(dm.dmDeviceName, "First Printer");
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
  // The paper number behind the "A5" line picked above.
  EXPECT_EQ(dm.dmPaperSize, 11);
  EXPECT_EQ(dialog.GetPrinterDC(), nullptr) << "the set-up dialog makes no context";
  FreeBlocks(dialog.m_pd);
}

TEST_F(PrintDialogTest, PropertiesOfADriverWithoutSettingsSayTheyCannotBeShown) {
  // GetDefaults is not called, so DoModal itself has to fill the empty record from the default
  // printer; the A4 checked at the end comes from there.
  CPrintDialog dialog(TRUE);
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    // psh2 opens the properties. The message box it raises must be answered before the click on OK
    // can follow.
    driver.Click(GetDlgItem(hwnd, psh2));
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  // Queued before DoModal, because the box opens while the dialog is still running and would
  // otherwise wait for an answer.
  driver.AnswerMessageBox(IDOK);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], "The settings of this printer cannot be shown.");
  EXPECT_EQ(DevModeOf(dialog.m_pd.hDevMode).dmPaperSize, DMPAPER_A4) << "the settings are unchanged";
  FreeBlocks(dialog.m_pd);
}

// Runs one dialog through a refused and an accepted OK. With pages 1 to 9 allowed, the range 2 to
// 12 brings up a message and leaves the dialog open; after the last page is changed to 4, the same
// button ends it. Copies and first page, typed before the refusal, must survive it.
TEST_F(PrintDialogTest, ThePrintDialogTakesCopiesAndAPageRange) {
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_NOSELECTION);
  dialog.m_pd.nMinPage = 1;
  dialog.m_pd.nMaxPage = 9;
  dialog.m_pd.Flags &= ~PD_RETURNDC;  // the driver has no modules to print with
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, rad2))) << "no selection to print";
    // edt3 holds the number of copies; edt1 and edt2 hold the first and last page.
    driver.SetText(GetDlgItem(hwnd, edt3), "3");
    driver.Click(GetDlgItem(hwnd, rad3));
    driver.SetText(GetDlgItem(hwnd, edt1), "2");
    driver.SetText(GetDlgItem(hwnd, edt2), "12");
    driver.Click(GetDlgItem(hwnd, IDOK));  // refused: past the last page
    driver.SetText(GetDlgItem(hwnd, edt2), "4");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  driver.AnswerMessageBox(IDOK);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // One message for two clicks on OK: the range 2 to 4 passed without complaint.
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_NE(driver.MessageBoxTexts()[0].find("between 1 and 9"), std::string::npos);
  EXPECT_TRUE(dialog.PrintRange());
  EXPECT_EQ(dialog.GetFromPage(), 2);
  EXPECT_EQ(dialog.GetToPage(), 4);
  EXPECT_EQ(dialog.GetCopies(), 3);
  FreeBlocks(dialog.m_pd);
}

// A dialog of the caller's: its own template with a control more, a hook
// that takes OK, and notifications of the dialog's controls after the
// dialog acted on them.
class OwnSetupDialog : public CPrintDialog {
 public:
  // Builds a template in memory and hands it over through the record. The combos use the standard
  // ids cmb1 and cmb2, so the dialog fills them as its own. Other standard controls, such as the
  // orientation buttons and the texts for driver and port, are left out, and the dialog has to
  // work without them.
  OwnSetupDialog() : CPrintDialog(TRUE) {
    using B = ui::DialogTemplateBuilder;
    B b(DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 200, 100, u"Own Setup");
    b.Item(B::kComboBox, u"", cmb1, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 4, 4, 120, 80)
        .Item(B::kComboBox, u"", cmb2, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 4, 20, 120, 80)
        .Item(B::kComboBox, u"", kOwnCombo, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 4, 36, 120, 80)
        .Item(B::kButton, u"OK", IDOK, WS_CHILD | WS_VISIBLE, 4, 60, 40, 14)
        .Item(B::kButton, u"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE, 50, 60, 40, 14);
    m_own = b.Build();
    // The record wants a global memory handle, so the bytes are copied from m_own. GHND memory is
    // movable and has an address only between GlobalLock and GlobalUnlock.
    m_pd.hSetupTemplate = GlobalAlloc(GHND, m_own.size());
    std::memcpy(GlobalLock(m_pd.hSetupTemplate), m_own.data(), m_own.size());
    GlobalUnlock(m_pd.hSetupTemplate);
    // The template handle and the hook count only with these flags; without them the standard
    // dialog would appear.
    m_pd.Flags |= PD_ENABLESETUPTEMPLATEHANDLE | PD_ENABLESETUPHOOK;
    m_pd.lpfnSetupHook = &Hook;
  }
  // Frees the template alone, which must last until DoModal is done. The printer blocks are left
  // to the test, which calls FreeBlocks.
  ~OwnSetupDialog() override { GlobalFree(m_pd.hSetupTemplate); }

  static constexpr int kOwnCombo = 1601;
  // Static because the record takes a plain function pointer, so the object is found again through
  // the window handle. A result of 1 means the message is dealt with and keeps the dialog from
  // acting on it; 0 passes it on.
  static UINT_PTR Hook(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The cast holds because only this class installs the hook. A window without an attached
    // object gives null, and the message goes on to the dialog.
    auto* self = static_cast<OwnSetupDialog*>(CWnd::FromHandlePermanent(hwnd));
    if (!self) return 0;
    if (msg == WM_INITDIALOG) {
      // For this message lParam carries the address of the print record, which the test compares
      // with the dialog's own m_pd.
      self->m_initRecord = reinterpret_cast<PRINTDLGA*>(lParam);
      // Read now, not later, to show that the printer list was already filled and set when the
      // hook got its turn.
      self->m_initPrinter = ComboText(hwnd, cmb1);
      SendDlgItemMessageA(hwnd, kOwnCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("own"));
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK && self->m_takeOk) {
      // The hook closes the dialog itself, so the choice must already be in the record by then:
      // the dialog's own handling of OK does not run.
      self->EndDialog(IDOK);
      return 1;
    }
    return 0;
  }

  // Sees a combo's notification before the message map does. Storing the device name of that
  // moment shows whether the dialog had already switched printers. Returning FALSE lets the
  // message travel on, so that OnOwnSelection is still called.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT*) override {
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) m_notified.push_back(GetDeviceName().GetString());
    return FALSE;
  }

  std::vector<BYTE> m_own;
  // Points into the dialog object and is only compared, so it is not to be freed.
  PRINTDLGA* m_initRecord = nullptr;
  std::string m_initPrinter;
  // One device name for each selection change, whichever combo it came from.
  std::vector<std::string> m_notified;
  int m_ownSelections = 0;
  bool m_takeOk = true;

 protected:
  void OnOwnSelection() { ++m_ownSelections; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OwnSetupDialog, CPrintDialog)
ON_CBN_SELCHANGE(OwnSetupDialog::kOwnCombo, &OwnSetupDialog::OnOwnSelection)
END_MESSAGE_MAP()

TEST_F(PrintDialogTest, ATemplateAndHookOfTheCallersAndItsMessageMap) {
  OwnSetupDialog dialog;
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &dialog) << "the object is the window's while it runs";
    EXPECT_EQ(Driver::Text(hwnd), "Own Setup");
    driver.Select(GetDlgItem(hwnd, OwnSetupDialog::kOwnCombo), 0);
    driver.Select(GetDlgItem(hwnd, cmb1), ComboIndex(hwnd, cmb1, "First Printer"));
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_initRecord, &dialog.m_pd);
  EXPECT_EQ(dialog.m_initPrinter, "Second Printer") << "the hook's WM_INITDIALOG comes after the controls are set";
  EXPECT_EQ(dialog.m_ownSelections, 1);
  // The printer combo's notification arrives once the dialog chose the
  // printer; the own combo's as well.
  EXPECT_EQ(dialog.m_notified, (std::vector<std::string>{"Second Printer", "First Printer"}));
  EXPECT_STREQ(dialog.GetDeviceName(), "First Printer");
  FreeBlocks(dialog.m_pd);

  // A template the record names but does not give fails the dialog.
  CPrintDialog missing(TRUE);
  missing.m_pd.Flags |= PD_ENABLESETUPTEMPLATE;
  missing.m_pd.lpSetupTemplateName = MAKEINTRESOURCEA(4711);
  // A failure and a cancelled dialog both return IDCANCEL; only the extended error tells them
  // apart.
  EXPECT_EQ(missing.DoModal(), IDCANCEL);
  EXPECT_EQ(CommDlgExtendedError(), CDERR_NOTEMPLATE);
}

class TestApp : public CWinApp {};

// Follows the application's two blocks through their ways of changing: filled from the default,
// replaced by a dialog, refreshed by UpdatePrinterSelection and set directly by SelectPrinter.
// They remain the application's throughout, so the test frees none of them.
TEST_F(PrintDialogTest, TheApplicationsPrinterIsTheDefaultUntilAnotherIsChosen) {
  TestApp app;
  PRINTDLGA pd{};
  ASSERT_TRUE(app.GetPrinterDeviceDefaults(&pd));
  EXPECT_EQ(pd.hDevNames, app.m_hDevNames) << "the application's own blocks, not copies";
  EXPECT_STREQ(Names(app.m_hDevNames).device, "Second Printer");

  // The dialog starts with an empty record. DoPrintDialog lends it the application's blocks and
  // takes back what it holds afterwards, which is how the choice reaches app.
  CPrintDialog setup(TRUE);
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    driver.Select(GetDlgItem(hwnd, cmb1), ComboIndex(hwnd, cmb1, "First Printer"));
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(app.DoPrintDialog(&setup), IDOK);
  EXPECT_STREQ(Names(app.m_hDevNames).device, "First Printer");
  EXPECT_STREQ(DevModeOf(app.m_hDevMode).dmDeviceName, "First Printer");
  // A printer that is not the default one stays when the default changes.
  SetDefaultPrinterW(u"First Printer");
  app.UpdatePrinterSelection(FALSE);
  EXPECT_STREQ(Names(app.m_hDevNames).device, "First Printer");

  // The default printer is followed while it is the one in use.
  app.UpdatePrinterSelection(TRUE);
  // TRUE takes the default printer whatever was in use. That is the first one by now, and its
  // block gets the flag that the next step depends on.
  EXPECT_TRUE(Names(app.m_hDevNames).flags & DN_DEFAULTPRN);
  SetDefaultPrinterW(u"Second Printer");
  // With FALSE the selection moves only because the flag is set: the block named the default
  // printer, so it follows the default to the second one.
  app.UpdatePrinterSelection(FALSE);
  EXPECT_STREQ(Names(app.m_hDevNames).device, "Second Printer");

  HGLOBAL names = AfxCreateDevNames("winspool", "First Printer", "/tmp/kavelo-first.prn", 0);
  // Hands the block itself over, as the equal handles below show, so names must not be freed here.
  // Passing null for the settings leaves the application without a DEVMODE.
  app.SelectPrinter(names, nullptr);
  EXPECT_EQ(app.m_hDevNames, names);
  EXPECT_EQ(app.m_hDevMode, nullptr);
  CDC dc;
  EXPECT_FALSE(app.CreatePrinterDC(dc)) << "the driver has no modules";
  EXPECT_EQ(dc.m_hDC, nullptr);
}

TEST(PrinterBlocks, DevNamesAreReadOnlyWithinTheirBlock) {
  HGLOBAL names = AfxCreateDevNames("winspool", "Disc", "/dev/port", DN_DEFAULTPRN);
  ASSERT_NE(names, nullptr);
  // A header of four 2-byte fields makes 8, then the names with their terminators: "winspool" 9,
  // "Disc" 5 and "/dev/port" 10, together 32 bytes.
  EXPECT_EQ(GlobalSize(names), 8u + 9 + 5 + 10);
  DevNamesText text;
  ASSERT_TRUE(ReadDevNames(names, &text));
  EXPECT_STREQ(text.device, "Disc");
  EXPECT_STREQ(text.port, "/dev/port");
  EXPECT_EQ(text.flags, DN_DEFAULTPRN);
  // A block cut short of its last name's terminator, and one pointing
  // outside itself, are refused.
  auto* bytes = static_cast<BYTE*>(GlobalLock(names));
  // The last byte, at offset 31, ends the port name. With a letter there, the name would run on
  // past the block.
  bytes[GlobalSize(names) - 1] = 'x';
  GlobalUnlock(names);
  EXPECT_FALSE(ReadDevNames(names, &text));
  bytes = static_cast<BYTE*>(GlobalLock(names));
  // The terminator is put back first, so that the offset alone is wrong in the next check: 400
  // lies far outside the 32 bytes.
  bytes[GlobalSize(names) - 1] = 0;
  reinterpret_cast<DEVNAMES*>(bytes)->wOutputOffset = 400;
  GlobalUnlock(names);
  EXPECT_FALSE(ReadDevNames(names, &text));
  EXPECT_FALSE(ReadDevNames(nullptr, &text));
  GlobalFree(names);

  // A DEVMODE whose driver part runs past its block is refused.
  HGLOBAL mode = GlobalAlloc(GHND, sizeof(DEVMODEA) + 4);
  // The block has room for the public part and 4 more bytes, so an extra size of 4 fits exactly
  // and the whole block is returned.
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(mode));
  dm->dmSize = sizeof(DEVMODEA);
  dm->dmDriverExtra = 4;
  GlobalUnlock(mode);
  EXPECT_EQ(ReadDevModeBlock(mode).size(), sizeof(DEVMODEA) + 4);
  // Now the sizes add up to 4 bytes more than the block holds. The reader must give nothing at all
  // rather than a shortened copy.
  static_cast<DEVMODEA*>(GlobalLock(mode))->dmDriverExtra = 8;
  GlobalUnlock(mode);
  EXPECT_TRUE(ReadDevModeBlock(mode).empty());
  GlobalFree(mode);
}

// Keeps the calls that frame a job and its pages, in their order, and drops the rest, so that
// drawing calls cannot disturb a comparison.
std::vector<std::string> JobCalls(const RecordingDevice* device) {
  std::vector<std::string> calls;
  for (const DcCall& call : device->Calls()) {
    if (call.name == "StartDoc" || call.name == "StartPage" || call.name == "EndPage" || call.name == "EndDoc" ||
        call.name == "AbortDoc") {
      calls.push_back(call.name);
    }
  }
  return calls;
}

// The print system's word on a failure: its error and where it happened
// (a file or folder, or a value of a file).
struct PrintSystemError {
  // ERROR_SUCCESS means that the print system says nothing, and the last error is then left alone.
  DWORD error = ERROR_SUCCESS;
  std::string place;
  // Takes precedence over place once its file is not empty.
  FileValue value;
};

// A recording printer whose document starts and whose pages and document
// end with the given answers; a failing answer leaves the print system's
// error, if any.
class AnsweringPrinter : public RecordingDevice {
 public:
  AnsweringPrinter(int docStart, int pageEnd, int docEnd, PrintSystemError error)
      : RecordingDevice(nullptr, DeviceCaps::Display(800, 600)), m_docStart(docStart), m_pageEnd(pageEnd),
        m_docEnd(docEnd), m_error(std::move(error)) {}
  // These overrides only give the answers. The recording happens outside them, so a refused
  // EndPage still stands in the list that JobCalls makes.
  int StartDoc(const std::string&) override { return Answer(m_docStart); }
  int EndPage() override { return Answer(m_pageEnd); }
  int EndDoc() override { return Answer(m_docEnd); }

 private:
  // Answers above zero pass as success. Zero and negative ones are failures and set the last error
  // just before returning, as a real print system would, with either a place or a value of a file.
  int Answer(int answer) const {
    if (answer > 0 || m_error.error == ERROR_SUCCESS) return answer;
    if (m_error.value.file.empty()) {
      SetLastErrorAt(m_error.error, m_error.place);
    } else {
      SetLastErrorAt(m_error.error, m_error.value);
    }
    return answer;
  }
  int m_docStart, m_pageEnd, m_docEnd;
  PrintSystemError m_error;
};

// A view whose job prints into a recording context: its pages go on while
// the job says so.
class PagesView : public CView {
 public:
  // Puts a recording context into the print dialog's record, so no dialog is shown and no real
  // printer is needed.
  BOOL OnPreparePrinting(CPrintInfo* info) override {
    if (!m_prepare) return FALSE;
    auto printer = std::make_unique<AnsweringPrinter>(m_docStart, m_pageEnd, m_docEnd, m_error);
    // The pointer is taken before the move. The context owns the device from then on, so
    // m_recording is only good while that context exists.
    m_recording = printer.get();
    info->m_pPD->m_pd.hDC = CreateDeviceDC(std::move(printer));
    return TRUE;
  }
  void OnBeginPrinting(CDC*, CPrintInfo* info) override {
    info->SetMaxPage(m_lastPage);
    m_events.push_back("begin");
  }
  // The base class goes first because it sets m_bContinuePrinting itself and would undo a stop
  // made earlier. Drawing on the screen comes without an info, hence the null check.
  void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
    CView::OnPrepareDC(dc, info);
    if (info && info->m_nCurPage == m_stopAt) info->m_bContinuePrinting = FALSE;
  }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    m_events.push_back("page " + std::to_string(info->m_nCurPage) + (dc->IsPrinting() ? " printing" : ""));
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override {
    m_events.push_back("end");
    // Copies the calls at this point, when the document has ended or been aborted and the device
    // is still there to ask.
    m_job = JobCalls(m_recording);
  }
  void OnDraw(CDC*) override {}
  // Opens the protected print command to the tests.
  void Print() { OnFilePrint(); }

  bool m_prepare = true;
  // Answers above zero mean success, so by default the whole job goes through.
  int m_docStart = 1, m_pageEnd = 1, m_docEnd = 1;
  PrintSystemError m_error;
  // The framework's value for a last page that is not known.
  UINT m_lastPage = 0xFFFF;
  // Pages count from 1, so 0 stops none of them.
  UINT m_stopAt = 0;
  RecordingDevice* m_recording = nullptr;
  std::vector<std::string> m_events;
  std::vector<std::string> m_job;
};

// A view prints in a program: the application is there, and with it the
// framework's strings that tell how a job ended.
class ViewPrinting : public ::testing::Test {
 protected:
  TestApp app;
};

TEST_F(ViewPrinting, PagesPrintWhileTheJobGoesOn) {
  // A job of unknown length prints one page.
  PagesView one;
  // With the last page unknown, the base OnPrepareDC lets only page 1 go on, so the loop ends
  // before a second page starts.
  one.Print();
  EXPECT_EQ(one.m_events, (std::vector<std::string>{"begin", "page 1 printing", "end"}));
  EXPECT_EQ(one.m_job, (std::vector<std::string>{"StartDoc", "StartPage", "EndPage", "EndDoc"}));
  // The view ends its job with a page that stops it.
  PagesView stopped;
  stopped.m_lastPage = 2;
  // The stop is set while page 2 is being prepared, before OnPrint, so only page 1 appears
  // although the range allows two.
  stopped.m_stopAt = 2;
  stopped.Print();
  EXPECT_EQ(stopped.m_events, (std::vector<std::string>{"begin", "page 1 printing", "end"}));
  PagesView three;
  three.m_lastPage = 3;
  three.Print();
  EXPECT_EQ(three.m_events,
            (std::vector<std::string>{"begin", "page 1 printing", "page 2 printing", "page 3 printing", "end"}));
  // No job when the preparation declines.
  PagesView declined;
  declined.m_prepare = false;
  declined.Print();
  // Declining comes before OnBeginPrinting, so not even "begin" is noted.
  EXPECT_TRUE(declined.m_events.empty());
}

TEST_F(ViewPrinting, AFailedOrCancelledJobIsToldUnlessTheProgramStoppedIt) {
  const std::string failed = "The print job did not finish. Some or all of its pages may not have been printed.";
  const std::string cancelled = "The print job was cancelled. None of its pages were printed.";
  // Jobs of two pages. A failing EndPage stops after the first page and calls AbortDoc; a failing
  // EndDoc comes after both pages and no AbortDoc follows. SP_USERABORT is told as a cancelled
  // job, SP_APPABORT is not told at all, and the other failures, 0 among them, share one message.
  const struct {
    int pageEnd, docEnd;
    std::vector<std::string> job;
    std::string told;  // empty: nothing
  } cases[] = {
      {1, 1, {"StartDoc", "StartPage", "EndPage", "StartPage", "EndPage", "EndDoc"}, ""},
      {1, SP_ERROR, {"StartDoc", "StartPage", "EndPage", "StartPage", "EndPage", "EndDoc"}, failed},
      {SP_ERROR, 1, {"StartDoc", "StartPage", "EndPage", "AbortDoc"}, failed},
      {0, 1, {"StartDoc", "StartPage", "EndPage", "AbortDoc"}, failed},
      {SP_USERABORT, 1, {"StartDoc", "StartPage", "EndPage", "AbortDoc"}, cancelled},
      {1, SP_USERABORT, {"StartDoc", "StartPage", "EndPage", "StartPage", "EndPage", "EndDoc"}, cancelled},
      {SP_APPABORT, 1, {"StartDoc", "StartPage", "EndPage", "AbortDoc"}, ""},
  };
  for (const auto& c : cases) {
    Driver driver;
    // An answer is queued only where a message is expected.
    if (!c.told.empty()) driver.AnswerMessageBox(IDOK);
    PagesView view;
    view.m_lastPage = 2;
    view.m_pageEnd = c.pageEnd;
    view.m_docEnd = c.docEnd;
    view.Print();
    EXPECT_EQ(view.m_job, c.job) << c.pageEnd << " " << c.docEnd;
    const std::vector<std::string> texts = driver.MessageBoxTexts();
    EXPECT_EQ(texts, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told})
        << c.pageEnd << " " << c.docEnd;
  }
}

// A job that fails says why and where when the print system tells it (a
// full spool folder, a port file that may not be written, a driver whose
// data file names a module that is not there), as the last line of its
// message; an error left from before the job is no reason.
TEST_F(ViewPrinting, AFailedJobSaysWhyAndWhereWhenThePrintSystemTells) {
  const std::string failed = "The print job did not finish. Some or all of its pages may not have been printed.";
  const std::string notStarted = "Could not start print job.";
  // The folder's name has a space and non-ASCII bytes, which must come through unchanged in the
  // message.
  const fs::path spool = testing_support::FreshTestFolder("print-loop/spool \xC3\xA9t\xC3\xA9");
  const fs::path port = spool / "port.prn";
  // Creates an empty file. A place is passed on as a bare path, so folder and file both exist for
  // the message to word them differently: "cannot write into" a folder, "cannot write" a file.
  std::ofstream(port).close();
  // In the order the message uses them: what the file is, its path, the key and the bad value.
  const FileValue badModule{"the driver data file", (spool / "discjet-d1.ini").string(), "OdAUDF0164", "libnone.so"};
  // The expected text is a first line, which depends on whether the document started, and at most
  // one line of reason. That line holds what is known: place and cause, the cause alone when no
  // place is given, or the place alone for ERROR_GEN_FAILURE, which names no cause.
  const struct {
    const char* name;
    int docStart, pageEnd, docEnd;
    PrintSystemError error;
    std::string told;
  } cases[] = {
      {"a full spool folder", 1, SP_ERROR, 1, {ERROR_DISK_FULL, spool.string(), {}},
       failed + "\ncannot write into " + spool.string() + ": No space left on device"},
      {"a port file refused at the end", 1, 1, SP_ERROR, {ERROR_ACCESS_DENIED, port.string(), {}},
       failed + "\ncannot write " + port.string() + ": Permission denied"},
      {"a full disk, nowhere said", 1, 0, 1, {ERROR_DISK_FULL, "", {}}, failed + "\nNo space left on device"},
      {"a folder, no reason said", 1, 1, SP_ERROR, {ERROR_GEN_FAILURE, spool.string(), {}},
       failed + "\ncannot write into " + spool.string()},
      {"no word at all", 1, SP_ERROR, 1, {}, failed},
      {"a data file naming a module that is not there", SP_ERROR, 1, 1, {ERROR_FILE_NOT_FOUND, "", badModule},
       notStarted + "\nthe driver data file " + badModule.file +
           " has a bad value \"libnone.so\" for OdAUDF0164: No such file or directory"},
      {"a job that does not start, no word", SP_ERROR, 1, 1, {}, notStarted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Driver driver;
    driver.AnswerMessageBox(IDOK);
    // What an earlier call left is not the job's reason.
    SetLastErrorAt(ERROR_DISK_FULL, spool.string());
    PagesView view;
    view.m_lastPage = 2;
    view.m_docStart = c.docStart;
    view.m_pageEnd = c.pageEnd;
    view.m_docEnd = c.docEnd;
    view.m_error = c.error;
    view.Print();
    // The two rows without a word expect the first line alone, so they fail if the disk-full error
    // set before the job slips into the message.
    EXPECT_EQ(driver.MessageBoxTexts(), std::vector<std::string>{c.told});
  }
}

}  // namespace
