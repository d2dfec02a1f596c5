// kavelo-print prints a label with the settings the designer's print
// dialog gives it when Print is clicked at once: the same DEVMODE, for a
// disc label and a jacket, new or printed before on the printer; and
// neither prints on the printer's defaults where its settings cannot be
// opened.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document/label/LbxDoc.h"
#include "app/printing/TvqLink.h"
#include "app/printing/dialogs/PrintJacket.h"
#include "app/printing/dialogs/PrintLabel.h"
#include "app/printing/dialogs/PrintSetupDlg.h"
#include "app/printing/res/PrintingIds.h"
#include "app/res/resource.h"
#include "app/shell/ShellApp.h"
#include "platform/print/DevMode.h"
#include "platform/print/WinSpool.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/printing/PrinterBlocks.h"
#include "platform/ui/testing/Driver.h"
#include "tools/print/LabelPrinterSettings.h"
#include "tools/printer-setup/PrinterSetup.h"
#include "testing/FailingCalls.h"

namespace fs = std::filesystem;
using ui::testing::Driver;

namespace {

constexpr const char* kShipped = "Ondix DiscJet D1";

// The links the designer's wrappers make bind with no file number left to
// the process, from the one after the first on: the printer list found the
// printer served, and its settings fail to open as a dialog opens them.
int g_links = 0;
class NoFileLeftLink : public CTvqPresetLink {
 public:
  NoFileLeftLink() : CTvqPresetLink(kTvqLinkVersion), m_fails(g_links++ > 0) {}
  LONG TVQ_PrinterSpecifies(TVQ_PRINTERTYPE* type, const char* name) override {
    if (!m_fails) return CTvqPresetLink::TVQ_PrinterSpecifies(type, name);
    const testing_support::NoFileNumberLeft none;
    return CTvqPresetLink::TVQ_PrinterSpecifies(type, name);
  }

 private:
  bool m_fails;
};

// The configuration module of the shipped printer's driver.
std::string ConfigurationModule() {
  HANDLE printer = nullptr;
  std::u16string name = Utf8ToUtf16(kShipped);
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return {};
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  std::string path;
  if (needed && GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) {
    path = Utf16ToUtf8(reinterpret_cast<const DRIVER_INFO_2W*>(info.data())->pConfigFile);
  }
  ClosePrinter(printer);
  return path;
}

// Why the shipped printer's settings cannot be opened with no file number
// left: its configuration module (the file it names) cannot be read.
std::string NoFileLeftFailure() {
  const std::string module = ConfigurationModule();
  return "cannot load the module " + module + ": " + fs::canonical(module).string() +
         " cannot be opened: Too many open files";
}

class TestApp : public CLbxShellApp {
 public:
  TestApp() : CLbxShellApp("DesignerSettingsTest") {}
};

class DesignerSettings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string message;
    const fs::path driver = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
    ASSERT_EQ(InstallShippedPrinter(driver.string(), ShippedPrinter{}, &message), 0u) << message;
  }
  void SetUp() override {
    m_app.UseRegistry("ONDIX", "DesignerSettingsTest");
    for (const char* value : {"DeviceName", "PaperSize"}) m_app.WriteProfileString("Printings", value, nullptr);
    m_app.m_nShowPrtMode = 0;
  }

  // How the print dialog of the label kind ended for the document.
  INT_PTR PrintDialog() {
    CPrintInfo job;
    if (m_app.m_nLabelKind == CLbxApp::kLabelDisc) {
      CPrintLabel dialog(job.m_pPD);
      dialog.m_pDocument = &m_doc;
      return dialog.DoModal();
    }
    CPrintJacket dialog(job.m_pPD);
    dialog.m_pDocument = &m_doc;
    return dialog.DoModal();
  }
  // The settings the print dialog of the label kind makes current when
  // Print is clicked as soon as it shows.
  std::vector<BYTE> Designer() {
    m_driver.OnModal([&](HWND hwnd) { m_driver.Click(GetDlgItem(hwnd, IDOK)); });
    EXPECT_EQ(PrintDialog(), IDOK);
    return ReadDevModeBlock(m_app.m_hDevMode);
  }
  // The settings the command-line printer prints the document with.
  std::vector<BYTE> Tool() {
    CLabelPrinterSettings settings;
    std::string error;
    std::vector<BYTE> devMode;
    EXPECT_TRUE(settings.Open(u"Ondix DiscJet D1", m_app.m_nLabelKind, &m_doc, &error)) << error;
    EXPECT_TRUE(settings.DevMode(&devMode, &error)) << error;
    return DevModeWideToAnsi(devMode);
  }

  TestApp m_app;
  CLbxDoc m_doc;
  Driver m_driver;
};

TEST_F(DesignerSettings, TheToolPrintsWithTheSettingsOfTheDesignersPrintDialog) {
  struct Case {
    const char* name;
    int kind;
    int sheetType;
    double width, height;    // the document's sheet, 0.1 mm
    std::vector<LONG> remembered;  // on this printer; empty: never printed
    short source, paper;
    DWORD media;
  };
  const Case cases[] = {
      {"a new disc label", CLbxApp::kLabelDisc, 1, 1200, 1200, {}, 4, DMPAPER_A4, 283},
      {"a disc label printed before", CLbxApp::kLabelDisc, 1, 1200, 1200, {335, 3}, 4, DMPAPER_A4, 335},
      {"a new jacket on A4", CLbxApp::kLabelJacket, 0, 2970, 2100, {}, 7, DMPAPER_A4, 1},
      {"a jacket on Letter printed before", CLbxApp::kLabelJacket, 1, 2794, 2159, {7, 2, 2, 2}, 7, DMPAPER_LETTER, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_app.m_nLabelKind = c.kind;
    m_app.m_nSheetType = c.sheetType;
    m_doc.sheet.definition.width = c.width;
    m_doc.sheet.definition.height = c.height;
    m_doc.labelPrintState = {};
    m_doc.jacketPrintState = {};
    CLbxDoc::PrintState& state = c.kind == CLbxApp::kLabelDisc ? static_cast<CLbxDoc::PrintState&>(m_doc.labelPrintState)
                                                                : m_doc.jacketPrintState;
    LONG* values = c.kind == CLbxApp::kLabelDisc ? m_doc.labelPrintState.values : m_doc.jacketPrintState.values;
    if (!c.remembered.empty()) {
      state.SetPrinterName(kShipped);
      std::copy(c.remembered.begin(), c.remembered.end(), values);
    }
    const std::vector<BYTE> tool = Tool();
    const std::vector<BYTE> designer = Designer();
    ASSERT_GE(designer.size(), sizeof(DEVMODEA));
    EXPECT_EQ(tool, designer);
    const auto* dm = reinterpret_cast<const DEVMODEA*>(designer.data());
    EXPECT_EQ(dm->dmDefaultSource, c.source);
    EXPECT_EQ(dm->dmPaperSize, c.paper);
    EXPECT_EQ(dm->dmMediaType, c.media);
  }
}

// A printer the interface serves whose settings cannot be opened (no file
// number was left for its driver's configuration module) prints nothing,
// in kavelo-print and in the designer, never on the printer's defaults in
// place of the label's settings: the tool says which printer and why; the
// print dialogs of a disc label and of a jacket say so as they open it,
// again as it is chosen once more, and keep Print disabled (with one
// copy, so that Manual Print still opens to choose another); Printer
// Settings says so and keeps OK disabled. (The tool took such a printer
// for one the interface does not serve and printed the label on Letter at
// 720 dpi with status 0; the dialogs said nothing and printed on what the
// framework held.)
TEST_F(DesignerSettings, APrinterWhoseSettingsCannotBeOpenedPrintsNothing) {
  {
    CLabelPrinterSettings settings;
    std::string error;
    bool opened = false;
    {
      const testing_support::NoFileNumberLeft none;
      opened = settings.Open(u"Ondix DiscJet D1", CLbxApp::kLabelDisc, &m_doc, &error);
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(error, "cannot open the settings of Ondix DiscJet D1: " + NoFileLeftFailure());
  }
  const std::string told = std::string("The settings of the printer ") + kShipped +
                           " cannot be opened, and nothing is printed on it:\n" + NoFileLeftFailure();
  const TvqLinkFactory previous = SetTvqLinkFactory([] { return std::unique_ptr<CTvqPresetLink>(new NoFileLeftLink); });
  for (const int kind : {CLbxApp::kLabelDisc, CLbxApp::kLabelJacket}) {
    SCOPED_TRACE(kind == CLbxApp::kLabelDisc ? "a disc label" : "a jacket");
    g_links = 0;
    const std::size_t boxes = m_driver.MessageBoxTexts().size();
    m_app.m_nLabelKind = kind;
    m_driver.AnswerMessageBox(IDOK);
    m_driver.OnModal([&](HWND hwnd) {
      const HWND printers = GetDlgItem(hwnd, IDC_PRINTER);
      EXPECT_EQ(Driver::Text(printers), kShipped);
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDOK)));
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDC_COPIES)));
      // One copy, not the none of no printer, so that Manual Print opens.
      EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, IDC_COPIES)), "1");
      m_driver.Select(printers, 1);  // "Other Printer"
      m_driver.AnswerMessageBox(IDOK);
      m_driver.Select(printers, 0);
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDOK)));
      m_driver.Click(GetDlgItem(hwnd, IDCANCEL));
    });
    EXPECT_EQ(PrintDialog(), IDCANCEL);
    EXPECT_EQ(std::vector<std::string>(m_driver.MessageBoxTexts().begin() + static_cast<std::ptrdiff_t>(boxes),
                                       m_driver.MessageBoxTexts().end()),
              (std::vector<std::string>{told, told}));
  }
  {
    SCOPED_TRACE("Printer Settings");
    g_links = 1;
    const std::size_t boxes = m_driver.MessageBoxTexts().size();
    CVwTvq tvq;
    ASSERT_FALSE(tvq.OpenByName(kShipped, nullptr));
    CPrintSetupDlg dialog(TRUE, CPrintDialog::kDefaultFlags, nullptr);
    dialog.m_pTvq = &tvq;
    m_driver.AnswerMessageBox(IDOK);
    m_driver.OnModal([&](HWND hwnd) {
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDOK)));
      m_driver.Click(GetDlgItem(hwnd, IDCANCEL));
    });
    EXPECT_EQ(m_app.DoPrintDialog(&dialog), IDCANCEL);
    EXPECT_EQ(m_driver.MessageBoxTexts().size(), boxes + 1);
    EXPECT_EQ(m_driver.MessageBoxTexts().back(), told);
  }
  SetTvqLinkFactory(previous);
}

}  // namespace
