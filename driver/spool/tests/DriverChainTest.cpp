// The hook inside the real driver: pages drawn into a printer context of
// our driver go through the graphics driver's record stream into the hook,
// which stores them and has job control print them into the port.

#include <gtest/gtest.h>

#include <filesystem>

#include "driver/spool/tests/SpoolTestMachine.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/print/dc/PrinterDevice.h"

namespace fs = std::filesystem;

namespace {

TEST(DriverChain, PagesDrawnIntoAPrinterContextArePrintedThroughTheHookAndLeaveNoFilesBehind) {
  SpoolTestMachine machine(true);
  HDC dc = CreatePrinterDC(machine.PrinterName().c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"Disc label", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    const RECT box{100 + page * 50, 100, 900, 700};
    FillRect(dc, &box, blue);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  const std::vector<std::string> events = machine.JobControl().Events();
  ASSERT_EQ(events.size(), 4u) << ::testing::PrintToString(events);
  EXPECT_EQ(events[0], "start 0x10");
  EXPECT_EQ(events[3], "end");
  {
    std::lock_guard guard(machine.JobControl().lock);
    ASSERT_EQ(machine.JobControl().pageBytes.size(), 2u);
    // Each page file holds its header and the page's records.
    for (long long bytes : machine.JobControl().pageBytes) EXPECT_GT(bytes, 748 + 8);
  }
  const std::string port = machine.PortData();
  EXPECT_EQ(port.substr(0, 6), "S0x10\n");
  EXPECT_NE(port.find("P1 DSP"), std::string::npos);
  EXPECT_EQ(port.substr(port.size() - 2), "E\n");
  DeleteDC(dc);  // closes the hook's job
  DeleteObject(blue);
  std::size_t left = 0;
  for (const auto& entry : fs::recursive_directory_iterator(machine.TempBase())) left += entry.is_regular_file();
  EXPECT_EQ(left, 0u);
}

// A job whose pages never reach the printer (job control opens no job)
// leaves an empty spool file and an empty port: EndDoc says so, while the
// pages themselves were taken.
TEST(DriverChain, EndDocFailsWhenThePagesLeftNothingForThePrinter) {
  SpoolTestMachine machine(true);
  machine.JobControl().refuseStart = true;
  HDC dc = CreatePrinterDC(machine.PrinterName().c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"Disc label", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  const RECT box{100, 100, 900, 700};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &box, blue);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_LE(EndDoc(dc), 0);
  DeleteDC(dc);
  DeleteObject(blue);
  EXPECT_EQ(machine.PortData(), "");
}

}  // namespace
