// kavelo-print prints a label with the settings the designer's print
// dialog gives it when Print is clicked at once: the same DEVMODE, for a
// disc label and a jacket, new or printed before on the printer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document/label/LbxDoc.h"
#include "app/printing/dialogs/PrintJacket.h"
#include "app/printing/dialogs/PrintLabel.h"
#include "app/shell/ShellApp.h"
#include "platform/print/DevMode.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/printing/PrinterBlocks.h"
#include "platform/ui/testing/Driver.h"
#include "tools/print/LabelPrinterSettings.h"
#include "tools/printer-setup/PrinterSetup.h"

namespace fs = std::filesystem;
using ui::testing::Driver;

namespace {

constexpr const char* kShipped = "Ondix DiscJet D1";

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

  // The settings the print dialog of the label kind makes current when
  // Print is clicked as soon as it shows.
  std::vector<BYTE> Designer() {
    CPrintInfo job;
    m_driver.OnModal([&](HWND hwnd) { m_driver.Click(GetDlgItem(hwnd, IDOK)); });
    INT_PTR result = IDCANCEL;
    if (m_app.m_nLabelKind == CLbxApp::kLabelDisc) {
      CPrintLabel dialog(job.m_pPD);
      dialog.m_pDocument = &m_doc;
      result = dialog.DoModal();
    } else {
      CPrintJacket dialog(job.m_pPD);
      dialog.m_pDocument = &m_doc;
      result = dialog.DoModal();
    }
    EXPECT_EQ(result, IDOK);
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

}  // namespace
