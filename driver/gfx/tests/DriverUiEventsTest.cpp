// The print system tells the driver's user interface (its configuration
// module) of a new or deleted printer and of each device context's life:
// the DEVMODE the driver hands back at creation and reset is the one the
// graphics driver is enabled with, and documents are announced before and
// after the job exists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/gfx/tests/TestPrinter.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/print/WinSpool.h"
#include "platform/print/dc/PrinterDevice.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

using EventsFn = std::vector<std::string>* (*)();
using RefuseFn = void (*)(bool);

class DriverUiEventsTest : public ::testing::Test {
 protected:
  void Install(const std::vector<BYTE>& devMode) {
    // Loaded first, so the events of adding the printer stay recorded.
    m_ui = LoadLibraryW(Utf8ToUtf16(KAVELO_GFX_DRIVER_UI).c_str());
    ASSERT_NE(m_ui, nullptr);
    m_events = reinterpret_cast<EventsFn>(GetProcAddress(m_ui, "TestDriverUiEvents"))();
    m_refuse = reinterpret_cast<RefuseFn>(GetProcAddress(m_ui, "TestDriverUiRefuse"));
    m_events->clear();
    m_refuse(false);
    m_printer.Install(KAVELO_GFX_JOB_MODULE, devMode, KAVELO_GFX_DRIVER, KAVELO_GFX_DRIVER_UI);
  }
  void TearDown() override {
    if (m_ui) FreeLibrary(m_ui);
  }
  std::vector<std::string> Take() {
    std::vector<std::string> events = *m_events;
    m_events->clear();
    return events;
  }
  CTestPrinter m_printer;
  HMODULE m_ui = nullptr;
  std::vector<std::string>* m_events = nullptr;
  RefuseFn m_refuse = nullptr;
};

TEST_F(DriverUiEventsTest, APrinterAddedWithoutSettingsGetsTheDriversDefaultAndDeletingItIsAnnounced) {
  Install({});
  EXPECT_EQ(Take(), (std::vector<std::string>{"printer 3"}));
  DWORD needed = 0;
  GetPrinterW(m_printer.Handle(), 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(m_printer.Handle(), 2, info.data(), needed, &needed));
  const DEVMODEW* stored = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->dmCopies, 3);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(m_printer.Name().c_str()), &printer, &all));
  EXPECT_TRUE(DeletePrinter(printer));
  ClosePrinter(printer);
  EXPECT_EQ(Take(), (std::vector<std::string>{"printer 4"}));
}

TEST_F(DriverUiEventsTest, TheDriversDevModeEnablesTheDeviceAndDocumentsAreAnnounced) {
  Install(TestDevMode());
  Take();
  HDC dc = CreatePrinterDC(m_printer.Name().c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 360) << "the driver's copy, not the 720 dpi given";
  EXPECT_EQ(Take(), (std::vector<std::string>{"createdc pre", "createdc post"}));
  DOCINFOW doc{sizeof(DOCINFOW), u"Label", nullptr, nullptr, 0};
  const int job = StartDocW(dc, &doc);
  ASSERT_GT(job, 0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"startdoc", "startdocpost " + std::to_string(job)}));
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"enddoc"}));
  DeleteDC(dc);

  // A driver that refuses the DEVMODE refuses the device.
  m_refuse(true);
  EXPECT_EQ(CreatePrinterDC(m_printer.Name().c_str(), nullptr), nullptr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"createdc pre"}));
}

}  // namespace
