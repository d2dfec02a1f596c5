// The print dialogs on the printer we ship, driven as a user drives them,
// with what the printer-settings interface is asked recorded in order.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document/label/LbxDoc.h"
#include "app/printing/TvqLink.h"
#include "app/printing/dialogs/PrintJacket.h"
#include "app/printing/dialogs/PrintLabel.h"
#include "app/printing/dialogs/PrintSetupDlg.h"
#include "app/printing/dialogs/PrintTestDlg.h"
#include "app/printing/res/PrintingIds.h"
#include "app/res/resource.h"
#include "app/shell/ShellApp.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/print/DriverUi.h"
#include "platform/print/WinSpool.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/printing/PrinterBlocks.h"
#include "platform/ui/testing/Driver.h"
#include "tools/printer-setup/PrinterSetup.h"

namespace fs = std::filesystem;
using ui::testing::Driver;

namespace {

constexpr const char* kShipped = "Ondix DiscJet D1";

// One list for all recording links, since the tests reach the wrappers through dialogs and cannot
// ask a single link. Names stand in the order of the calls, whichever link took them. SetUp
// empties it, and a test that wants the calls of one step alone empties it again just before that
// step.
std::vector<std::string> g_calls;

// A link that forwards to the printer's driver and writes down each call.
class RecordingLink : public CTvqPresetLink {
 public:
  RecordingLink() : CTvqPresetLink(kTvqLinkVersion) {}
  // The overrides write the name down before forwarding, so a call that the driver answers with a
  // failure is still in the list. The driver's answer is handed back unchanged, and the dialogs
  // behave as they would with a plain CTvqPresetLink. A call that is not overridden in this class
  // leaves no entry.
  LONG TVQ_GetDevMode(DEVMODEA* devMode, LONG* size) override {
    g_calls.push_back("GetDevMode");
    return CTvqPresetLink::TVQ_GetDevMode(devMode, size);
  }
  LONG TVQ_SetDevMode(const DEVMODEA* devMode) override {
    g_calls.push_back("SetDevMode");
    return CTvqPresetLink::TVQ_SetDevMode(devMode);
  }
  LONG TVQ_SetData(char* message, const TVQ_DATAINF* data) override {
    g_calls.push_back("SetData");
    return CTvqPresetLink::TVQ_SetData(message, data);
  }
  LONG TVQ_GetData(char* message, TVQ_DATAINF* data) override {
    g_calls.push_back("GetData");
    return CTvqPresetLink::TVQ_GetData(message, data);
  }
  LONG TVQ_SetToDriver() override {
    g_calls.push_back("SetToDriver");
    return CTvqPresetLink::TVQ_SetToDriver();
  }
};

std::string Text(HWND dialog, int id) { return Driver::Text(GetDlgItem(dialog, id)); }

// Without a selection CB_GETCURSEL answers CB_ERR (-1), no text is fetched and the result is an
// empty string, so a comparison with an expected line fails plainly. CB_GETLBTEXT is given no
// buffer size, so lines must stay under 256 characters.
std::string Selected(HWND dialog, int id) {
  const HWND combo = GetDlgItem(dialog, id);
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char text[256] = {};
  if (at >= 0) SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

// The texts come in the order the list shows them, and the tests compare the whole vector, so a
// line too many or a changed order fails as well as a missing one.
std::vector<std::string> Lines(HWND dialog, int id) {
  const HWND combo = GetDlgItem(dialog, id);
  std::vector<std::string> lines;
  for (LRESULT i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
    char text[256] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  return lines;
}

// The start index -1 makes the search begin at the first line. The whole line has to match, not
// just its start, though upper and lower case count as equal. A text that is not in the list gives
// CB_ERR (-1), which callers pass on to Select unchecked.
int LineOf(HWND dialog, int id, const char* text) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text)));
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// IsWindowVisible also asks for visible parents, so this is true only while the dialog itself is
// on the screen. It belongs inside an OnModal step, not after DoModal.
bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

class TestApp : public CLbxShellApp {
 public:
  TestApp() : CLbxShellApp("PrintDialogsTest") {}
};

// The application with the shipped printer installed, a disc label to
// print and the job's print dialog; every wrapper's link is recorded.
class PrintDialogs : public ::testing::Test {
 protected:
  // Runs once before the tests of the suite, which all use this one installation.
  // KAVELO_BINARY_DIR has to be set in the environment, because the result of getenv goes straight
  // into a path. Any result but 0 fails the suite's set-up with the installer's message.
  static void SetUpTestSuite() {
    std::string message;
    const fs::path driver = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
    ASSERT_EQ(InstallShippedPrinter(driver.string(), ShippedPrinter{}, &message), 0u) << message;
  }
  void SetUp() override {
    // Set before the test body runs, so that the wrappers opened there get a recording link. The
    // setter hands back the factory it replaces, which TearDown puts in place again; otherwise
    // later suites would go on writing to g_calls.
    m_previous = SetTvqLinkFactory([] { return std::unique_ptr<CTvqPresetLink>(new RecordingLink); });
    m_app.UseRegistry("ONDIX", "PrintDialogsTest");
    // A null value removes the entry. The tests store printer, paper and correction under the same
    // application name, and what one leaves would otherwise decide what the next one's dialog
    // starts with.
    for (const char* value : {"PrintCardinality", "CardinalPos", "DeviceName", "PaperSize"}) {
      m_app.WriteProfileString("Printings", value, nullptr);
    }
    // The default for this fixture is a disc label; the jacket tests change the kind themselves
    // before they build their dialog.
    m_app.m_nLabelKind = CLbxApp::kLabelDisc;
    m_app.m_nShowPrtMode = 0;
    g_calls.clear();
  }
  void TearDown() override { SetTvqLinkFactory(m_previous); }

  // The current printer's settings, as the application holds them.
  DEVMODEA CurrentDevMode() const {
    DEVMODEA dm{};
    const std::vector<BYTE> bytes = ReadDevModeBlock(m_app.m_hDevMode);
    // Copies the fixed part of the structure only; private driver data behind it is left out. A
    // block that is missing or too short leaves the zeroed structure, so a test then sees 0 copies
    // and media type 0, not stray memory.
    if (bytes.size() >= sizeof dm) std::memcpy(&dm, bytes.data(), sizeof dm);
    return dm;
  }
  CString CurrentPrinter() const {
    DevNamesText names;
    ReadDevNames(m_app.m_hDevNames, &names);
    return names.device;
  }

  // Members are built in this order and destroyed in reverse, so the application exists before the
  // document, the job and the driver, and outlives them.
  TestApp m_app;
  CLbxDoc m_doc;
  CPrintInfo m_job;
  Driver m_driver;
  TvqLinkFactory m_previous = nullptr;
};

TEST_F(PrintDialogs, PrintMakesTheDiscLabelsPrinterCurrentAsTheDriverIsAsked) {
  struct Case {
    const char* copies;
    std::vector<std::string> calls;
  };
  // The order of the cases matters. Both passes use the same m_doc, and a finished print stores
  // its copies there; the next dialog on the same printer starts with them. With "1" first, the
  // second pass still opens showing 1. The other way round it would open with 2 and fail the check
  // of the box. The expected calls differ by one SetData, which appears only when the copies are
  // changed from the 1 shown.
  const Case cases[] = {
      {"1", {"GetData", "GetDevMode", "GetDevMode", "GetData", "GetData"}},
      {"2", {"GetData", "SetData", "GetDevMode", "GetDevMode", "GetData", "GetData"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    // A new job for each pass, so that the context checked at the end was made by this pass and
    // not left over from the one before.
    CPrintInfo job;
    CPrintLabel dialog(job.m_pPD);
    dialog.m_pDocument = &m_doc;
    // The step is queued here and runs once DoModal has opened the dialog, so it must be
    // registered first. DoModal returns only after the step has closed the dialog.
    m_driver.OnModal([&](HWND hwnd) {
      EXPECT_EQ(Selected(hwnd, IDC_PRINTER), kShipped);
      EXPECT_EQ(Lines(hwnd, IDC_PRINTER), (std::vector<std::string>{kShipped, "Other Printer"}));
      EXPECT_EQ(Lines(hwnd, IDC_MEDIA_TYPE), (std::vector<std::string>{"Printable disc", "Glossy printable disc"}));
      EXPECT_EQ(Selected(hwnd, IDC_MEDIA_TYPE), "Printable disc");
      EXPECT_EQ(Text(hwnd, IDC_COPIES), "1");
      m_driver.SetText(GetDlgItem(hwnd, IDC_COPIES), c.copies);
      m_driver.Click(GetDlgItem(hwnd, IDC_PATTERN_DENSITY));
      m_driver.Click(GetDlgItem(hwnd, IDC_PATTERN_THIRD));
      SendDlgItemMessageW(hwnd, IDC_CORRECTION, TBM_SETPOS, TRUE, -3);
      // Opening the dialog and filling it in also ask the driver. Clearing right before the click
      // leaves only the calls that OK itself causes.
      g_calls.clear();
      m_driver.Click(GetDlgItem(hwnd, IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(g_calls, c.calls);
    EXPECT_STREQ(CurrentPrinter(), kShipped);
    const DEVMODEA dm = CurrentDevMode();
    EXPECT_EQ(dm.dmCopies, std::atoi(c.copies));
    // 283 is the media type behind the line "Printable disc", which the step left selected; the
    // document's values[0] must hold the same number.
    EXPECT_EQ(dm.dmMediaType, 283u);
    EXPECT_EQ(dm.dmDefaultSource, 4) << "the disc tray";
    EXPECT_EQ(m_app.GetProfileString("Printings", "DeviceName"), CString(kShipped));
    // GetProfileInt returns an unsigned number, so the slider's -3 comes back as 4294967293, which
    // is UINT(-3). The default 9 differs from the expected value, so an entry that was not written
    // fails the check.
    EXPECT_EQ(m_app.GetProfileInt("Printings", "PrintCardinality", 9), UINT(-3));
    EXPECT_EQ(m_app.GetProfileInt("Printings", "CardinalPos", 9), 2u);
    EXPECT_EQ(m_app.m_dPrintGamma, 2.0);
    EXPECT_EQ(m_app.m_nTestPrintMode, 1) << "the density pattern prints sample 1";
    EXPECT_EQ(m_app.m_nTray, 1) << "the tray whose disc lies in the printer's disc area";
    EXPECT_EQ(m_doc.labelPrintState.PrinterName(), CString(kShipped));
    EXPECT_EQ(m_doc.labelPrintState.values[0], 283);
    EXPECT_EQ(m_doc.labelPrintState.values[1], std::atoi(c.copies));
    EXPECT_NE(job.m_pPD->m_pd.hDC, nullptr) << "the job has its printer's context";
  }
}

TEST_F(PrintDialogs, ADocumentPrintedBeforeStartsWithItsMediaAndCopiesOnTheSamePrinterOnly) {
  for (const bool same : {true, false}) {
    SCOPED_TRACE(same);
    // 335 and 3 stand for "Glossy printable disc" and three copies. Under the shipped printer's
    // name the dialog takes them over; under another name it ignores both and starts with
    // "Printable disc" and 1.
    m_doc.labelPrintState.SetPrinterName(same ? kShipped : "Another Printer");
    m_doc.labelPrintState.values[0] = 335;
    m_doc.labelPrintState.values[1] = 3;
    CPrintLabel dialog(m_job.m_pPD);
    dialog.m_pDocument = &m_doc;
    m_driver.OnModal([&](HWND hwnd) {
      EXPECT_EQ(Selected(hwnd, IDC_MEDIA_TYPE), same ? "Glossy printable disc" : "Printable disc");
      EXPECT_EQ(Text(hwnd, IDC_COPIES), same ? "3" : "1");
      m_driver.Click(GetDlgItem(hwnd, IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
}

TEST_F(PrintDialogs, OtherPrinterDisablesWhatNeedsADiscPrinter) {
  CPrintLabel dialog(m_job.m_pPD);
  dialog.m_pDocument = &m_doc;
  m_driver.OnModal([&](HWND hwnd) {
    for (const int id : {IDC_COPIES, IDC_COPIES_SPIN, IDOK, IDC_MEDIA_TYPE, IDC_TEST_PRINT}) EXPECT_TRUE(Enabled(hwnd, id));
    m_driver.Select(GetDlgItem(hwnd, IDC_PRINTER), LineOf(hwnd, IDC_PRINTER, "Other Printer"));
    for (const int id : {IDC_COPIES, IDC_COPIES_SPIN, IDOK, IDC_MEDIA_TYPE, IDC_TEST_PRINT}) EXPECT_FALSE(Enabled(hwnd, id));
    EXPECT_EQ(Text(hwnd, IDC_PRINT_POSITION_TEXT), "Adjust Print Position \t None");
    // Going back to the shipped printer shows that the controls are not disabled for good: OK must
    // be usable again within the same dialog.
    m_driver.Select(GetDlgItem(hwnd, IDC_PRINTER), LineOf(hwnd, IDC_PRINTER, kShipped));
    EXPECT_TRUE(Enabled(hwnd, IDOK));
    m_driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(PrintDialogs, ThePositionTextShowsThePrintersOffsets) {
  // Offsets are stored in tenths of what the dialog shows: 15 appears as 1.5 and -5 as -0.5.
  ASSERT_TRUE(m_app.SetPrintPositionOffset(kShipped, 15, -5));
  CPrintLabel dialog(m_job.m_pPD);
  dialog.m_pDocument = &m_doc;
  m_driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(Text(hwnd, IDC_PRINT_POSITION_TEXT), "Adjust Print Position\r\nHorizontal=1.5, Vertical=-0.5\r\n");
    m_driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  dialog.DoModal();
  // The dialog was cancelled, yet the document has the printer's offsets: they are copied without
  // waiting for OK.
  EXPECT_EQ(m_doc.settings.printOffsetX, 15);
  EXPECT_EQ(m_doc.settings.printOffsetY, -5);
  // SetUp does not reset the offsets, so they are put back to 0 here for the tests that follow.
  ASSERT_TRUE(m_app.SetPrintPositionOffset(kShipped, 0, 0));

  // Without a document there is no position to adjust.
  CPrintLabel bare(m_job.m_pPD);
  m_driver.OnModal([&](HWND hwnd) {
    EXPECT_FALSE(Shown(hwnd, IDC_ADJUST_POSITION));
    m_driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  bare.DoModal();
}

// The print dialogs offer the copies the printer's driver prints, no
// fewer; copies typed outside that range are taken as the nearest it
// prints and said so in the note under the box: too many as they are typed,
// none as the box is left. Print then asks the driver for those: a slip of
// the keyboard that typed 999999 prints the most, never more. (The box took
// 999999 without a word, even after Tab, and said so only in a message box
// when Print was clicked.)
TEST_F(PrintDialogs, CopiesOutsideTheDriversRangeAreBroughtIntoItAtTheBox) {
  const std::u16string printer = Utf8ToUtf16(kShipped);
  const DWORD mostCopies = DeviceCapabilitiesW(printer.c_str(), nullptr, DC_COPIES, nullptr, nullptr);
  ASSERT_GT(mostCopies, 999u);
  const std::string most = std::to_string(mostCopies);
  const std::string adjusted = "An incorrect value was set. The value has been automatically adjusted.";
  // The rows "10000" and "9999" agree only with a driver whose maximum is 9999: the first must be
  // cut to the maximum, the second must pass without a note. The long row of nines does not fit in
  // 64 bits and must still count as too many, not wrap round to a small number. A note about too
  // many copies is gone once the box is left.
  const struct {
    const char* typed;
    std::string shownTyped, toldTyped;  // as it is typed
    std::string shownLeft, toldLeft;    // once the box is left
  } cases[] = {
      {"999999", most, adjusted, most, ""},
      {"99999999999999999999999", most, adjusted, most, ""},
      {"10000", most, adjusted, most, ""},
      {"9999", "9999", "", "9999", ""},
      {"12", "12", "", "12", ""},
      {"0", "0", "", "1", adjusted},
      {"", "", "", "1", adjusted},
  };
  for (const int kind : {CLbxApp::kLabelDisc, CLbxApp::kLabelJacket}) {
    SCOPED_TRACE(kind == CLbxApp::kLabelDisc ? "a disc label" : "a jacket");
    m_app.m_nLabelKind = kind;
    CPrintInfo job;
    CPrintLabel label(job.m_pPD);
    CPrintJacket jacket(job.m_pPD);
    // The cast gives both branches the common base type; the two dialog classes would not convert
    // to each other. The result is a reference to the real object, so DoModal runs the label or
    // the jacket dialog itself. Both are built, but only the chosen one is opened.
    CPrintDlg& dialog = kind == CLbxApp::kLabelDisc ? static_cast<CPrintDlg&>(label) : jacket;
    dialog.m_pDocument = &m_doc;
    m_driver.OnModal([&](HWND hwnd) {
      int low = 0, high = 0;
      SendDlgItemMessageW(hwnd, IDC_COPIES_SPIN, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                          reinterpret_cast<LPARAM>(&high));
      EXPECT_EQ(low, 1);
      EXPECT_EQ(static_cast<DWORD>(high), mostCopies);
      const HWND box = GetDlgItem(hwnd, IDC_COPIES);
      // Looks the note up anew at each call, because it changes between typing and leaving the
      // box.
      const auto note = [&] { return Driver::Text(Driver::NoteUnder(box)); };
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        m_driver.Focus(box);
        m_driver.SetText(box, c.typed);
        EXPECT_EQ(Driver::Text(box), c.shownTyped);
        EXPECT_EQ(note(), c.toldTyped);
        // Moving the focus to the printer list is what leaves the box. It brings 0 and an empty
        // text up to 1, and the next row starts by focusing the box again.
        m_driver.Focus(GetDlgItem(hwnd, IDC_PRINTER));
        EXPECT_EQ(Driver::Text(box), c.shownLeft);
        EXPECT_EQ(note(), c.toldLeft);
      }
      m_driver.Focus(box);
      m_driver.SetText(box, "999999");
      m_driver.Click(GetDlgItem(hwnd, IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // dmCopies is a 16-bit short, hence the cast; 9999 fits, as the type reaches 32767.
    EXPECT_EQ(CurrentDevMode().dmCopies, static_cast<short>(mostCopies));
  }
  EXPECT_EQ(m_driver.MessageBoxTexts(), std::vector<std::string>{}) << "said at the box, not in a message box";
}

TEST_F(PrintDialogs, ManualPrintKeepsWhatTheSetupDialogSet) {
  m_doc.labelPrintState.SetPrinterName(kShipped);
  // Three numbers are kept apart: the document remembers 4 copies, the user types 2, and the
  // printer must get 2 while the document keeps its 4.
  m_doc.labelPrintState.values[1] = 4;
  CPrintLabel dialog(m_job.m_pPD);
  dialog.m_pDocument = &m_doc;
  m_driver.OnModal([&](HWND hwnd) {
    m_driver.SetText(GetDlgItem(hwnd, IDC_COPIES), "2");
    m_driver.Click(GetDlgItem(hwnd, IDC_MANUAL_PRINT));
  });
  // Answers the second dialog, which Manual Print opens from within the first. No step clicks OK
  // in the print dialog, so the IDOK it returns comes from accepting the set-up dialog.
  m_driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(Driver::Text(hwnd), "Printer Settings");
    EXPECT_TRUE(Shown(hwnd, IDC_PAPER_SOURCE)) << "the interface's lists for a printer it drives";
    EXPECT_FALSE(Shown(hwnd, 1138));
    EXPECT_EQ(Lines(hwnd, IDC_PAPER_SOURCE), (std::vector<std::string>{"Sheet feeder", "CD/DVD tray"}));
    EXPECT_EQ(Selected(hwnd, IDC_PAPER_SOURCE), "CD/DVD tray");
    m_driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(CurrentDevMode().dmCopies, 2) << "the copies were set before the set-up dialog";
  EXPECT_EQ(m_doc.labelPrintState.values[1], 4) << "OK after Manual Print leaves the document's settings";
}

TEST_F(PrintDialogs, TestPrintPrintsOnPlainPaperOfTheSheetType) {
  struct Case {
    int sheetType;
    int paperSize;
  };
  // Sheet type 0 gives A4 and 1 gives Letter, whatever is stored. Type 2 leaves the choice to the
  // user, and the stored PaperSize decides which button is checked at first.
  for (const Case c : {Case{0, DMPAPER_A4}, Case{1, DMPAPER_LETTER}, Case{2, DMPAPER_A4}}) {
    SCOPED_TRACE(c.sheetType);
    m_app.m_nSheetType = c.sheetType;
    // Reset in each pass, because the flag is expected to be set afterwards; the value left by the
    // first pass would satisfy the later ones.
    m_app.m_bSkipInnerCheck = FALSE;
    // Stored for sheet type 1 too, where the result must still be Letter: there the sheet type
    // outranks the remembered paper.
    m_app.WriteProfileInt("Printings", "PaperSize", DMPAPER_A4);
    CPrintInfo job;
    CPrintLabel dialog(job.m_pPD);
    dialog.m_pDocument = &m_doc;
    m_driver.OnModal([&](HWND hwnd) { m_driver.Click(GetDlgItem(hwnd, IDC_TEST_PRINT)); });
    m_driver.OnModal([&](HWND hwnd) {
      EXPECT_EQ(Driver::Text(hwnd), "Test Print");
      if (c.sheetType == 2) {
        EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_TEST_A4), BST_CHECKED) << "PaperSize 9 chooses A4";
      } else {
        EXPECT_EQ(Shown(hwnd, IDC_TEST_A4_TEXT), c.sheetType == 0);
        EXPECT_EQ(Shown(hwnd, IDC_TEST_LETTER_TEXT), c.sheetType == 1);
      }
      EXPECT_EQ(Selected(hwnd, IDC_PAPER_SOURCE), "Sheet feeder");
      m_driver.Click(GetDlgItem(hwnd, IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const DEVMODEA dm = CurrentDevMode();
    EXPECT_EQ(dm.dmPaperSize, c.paperSize);
    EXPECT_EQ(dm.dmMediaType, 1u) << "plain paper";
    // 7 is the source behind "Sheet feeder", where a disc print has 4 for the tray. A test print
    // therefore does not draw from the disc tray even though the label is a disc.
    EXPECT_EQ(dm.dmDefaultSource, 7);
    EXPECT_TRUE(m_app.m_bSkipInnerCheck) << "no drying notice for a test print";
  }
}

TEST_F(PrintDialogs, TheSecondTestDialogOffersWhatTheSourceHas) {
  m_app.m_nSheetType = 2;
  CVwTvq tvq;
  ASSERT_TRUE(tvq.OpenByName(kShipped, nullptr));
  ASSERT_TRUE(tvq.SetupLabelPrint(283, 1));
  // As the Test Print button leaves it: plain paper from the sheet feeder.
  tvq.SetPaperSource(7);
  tvq.SetMediaType(1);
  CPrintTest2Dlg test;
  // The dialog works on the caller's wrapper, not one of its own, so tvq must outlive it; the
  // paper chosen in the dialog is read from tvq afterwards.
  test.m_pTvq = &tvq;
  m_driver.OnModal([&](HWND hwnd) {
    // SetUp removed PaperSize, so the dialog finds no 9 here and falls to Letter.
    EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_TEST_LETTER), BST_CHECKED) << "PaperSize other than 9 chooses Letter";
    // The tray offers A4 alone.
    m_driver.Select(GetDlgItem(hwnd, IDC_PAPER_SOURCE), LineOf(hwnd, IDC_PAPER_SOURCE, "CD/DVD tray"));
    EXPECT_FALSE(Enabled(hwnd, IDC_TEST_LETTER));
    EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_TEST_A4), BST_CHECKED);
    m_driver.Select(GetDlgItem(hwnd, IDC_PAPER_SOURCE), LineOf(hwnd, IDC_PAPER_SOURCE, "Sheet feeder"));
    EXPECT_TRUE(Enabled(hwnd, IDC_TEST_LETTER));
    // Choosing the tray moved the check to A4, so Letter is clicked again before OK.
    m_driver.Click(GetDlgItem(hwnd, IDC_TEST_LETTER));
    m_driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(test.DoModal(), IDOK);
  // 1 is DMPAPER_LETTER; the default 0 would show that nothing was stored.
  EXPECT_EQ(m_app.GetProfileInt("Printings", "PaperSize", 0), 1u);
  EXPECT_STREQ(tvq.GetCurrentPaperSizeName(), "Letter");
}

TEST_F(PrintDialogs, TheJacketDialogOffersThePapersOfTheSheetType) {
  m_app.m_nLabelKind = CLbxApp::kLabelJacket;
  struct Case {
    int sheetType;
    std::vector<std::string> sizes;
  };
  const Case cases[] = {{0, {"A4"}}, {1, {"Letter"}}, {2, {"A4", "Letter"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheetType);
    m_app.m_nSheetType = c.sheetType;
    // The passes can share m_job because each dialog is cancelled and no print is set up.
    CPrintJacket dialog(m_job.m_pPD);
    dialog.m_pDocument = &m_doc;
    m_driver.OnModal([&](HWND hwnd) {
      EXPECT_EQ(Lines(hwnd, IDC_PAPER_SIZE), c.sizes);
      // The set-up dialog lists the "CD/DVD tray" for this same printer; the jacket dialog leaves
      // it out, since a jacket is printed on paper.
      EXPECT_EQ(Lines(hwnd, IDC_PAPER_SOURCE), (std::vector<std::string>{"Sheet feeder"})) << "no disc tray";
      EXPECT_EQ(Lines(hwnd, IDC_MEDIA_TYPE), (std::vector<std::string>{"Plain paper", "Photo paper"}));
      EXPECT_EQ(Selected(hwnd, IDC_QUALITY), "Fine") << "the first quality of the printer";
      m_driver.Click(GetDlgItem(hwnd, IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
}

TEST_F(PrintDialogs, PrintingAJacketRemembersItsSettingsAndThePaper) {
  m_app.m_nLabelKind = CLbxApp::kLabelJacket;
  // Only sheet type 2 offers both A4 and Letter, so the A4 chosen below is a real choice, and it
  // is remembered as PaperSize 9.
  m_app.m_nSheetType = 2;
  CPrintJacket dialog(m_job.m_pPD);
  dialog.m_pDocument = &m_doc;
  m_driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_CUTOFF_LINE), BST_CHECKED) << "cutoff lines print at first";
    // The media type is chosen first, so the quality list read next is the one offered for photo
    // paper.
    m_driver.Select(GetDlgItem(hwnd, IDC_MEDIA_TYPE), LineOf(hwnd, IDC_MEDIA_TYPE, "Photo paper"));
    EXPECT_EQ(Lines(hwnd, IDC_QUALITY), (std::vector<std::string>{"Fine", "Standard"}));
    m_driver.Select(GetDlgItem(hwnd, IDC_QUALITY), LineOf(hwnd, IDC_QUALITY, "Standard"));
    m_driver.Select(GetDlgItem(hwnd, IDC_PAPER_SIZE), LineOf(hwnd, IDC_PAPER_SIZE, "A4"));
    m_driver.SetText(GetDlgItem(hwnd, IDC_COPIES), "2");
    m_driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  const DEVMODEA dm = CurrentDevMode();
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dm.dmMediaType, 2u);
  EXPECT_EQ(dm.dmCopies, 2);
  EXPECT_EQ(m_app.GetProfileInt("Printings", "PaperSize", 0), 9u);
  // A jacket prints with gamma 1.0, where the disc label's print sets 2.0.
  EXPECT_EQ(m_app.m_dPrintGamma, 1.0);
  const LONG* values = m_doc.jacketPrintState.values;
  // The first value, 7, is the sheet feeder's number, as in the test print. The last is compared
  // with the dialog's own m_bFoldLine, so the check does not depend on how that option starts.
  EXPECT_EQ(std::vector<LONG>(values, values + 6), (std::vector<LONG>{7, 2, 2, 2, 1, dialog.m_bFoldLine}));
}

}  // namespace
