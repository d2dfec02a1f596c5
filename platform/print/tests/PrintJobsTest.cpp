#include "platform/print/PrintJobs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/WideString.h"
#include "platform/base/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/Registry.h"

namespace {

namespace fs = std::filesystem;

// One printer on a file port in a scratch folder.
class PrintJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    m_folder = fs::path(std::getenv("XDG_DATA_HOME")) / "jobs";
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    std::ofstream(m_folder / "libpravgfx.so") << "driver";
    std::ofstream(m_folder / "PRAVDATA.INI") << "data";
    const WString driverPath = Utf8ToUtf16((m_folder / "libpravgfx.so").string());
    const WString dataFile = Utf8ToUtf16((m_folder / "PRAVDATA.INI").string());
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<LPWSTR>(u"Kavelo Driver");
    driver.pDriverPath = const_cast<LPWSTR>(driverPath.c_str());
    driver.pDataFile = const_cast<LPWSTR>(dataFile.c_str());
    driver.pConfigFile = const_cast<LPWSTR>(driverPath.c_str());
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), 0)) << GetLastError();
    m_port = Utf8ToUtf16((m_folder / "port.prn").string());
    PORT_INFO_1W port{const_cast<LPWSTR>(m_port.c_str())};
    ASSERT_TRUE(AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&port), const_cast<LPWSTR>(kLocalPortMonitor)));
    Install(0);
  }
  void TearDown() override {
    if (m_printer) ClosePrinter(m_printer);
  }

  void Install(DWORD attributes) {
    if (m_printer) DeletePrinter(m_printer), ClosePrinter(m_printer);
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(u"Disc Printer");
    info.pPortName = const_cast<LPWSTR>(m_port.c_str());
    info.pDriverName = const_cast<LPWSTR>(u"Kavelo Driver");
    info.Attributes = attributes;
    m_printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    ASSERT_NE(m_printer, nullptr) << GetLastError();
  }

  DWORD Start(const char16_t* name = u"label") {
    DOC_INFO_1W doc{const_cast<LPWSTR>(name), nullptr, nullptr};
    return StartDocPrinterW(m_printer, 1, reinterpret_cast<BYTE*>(&doc));
  }
  bool Write(const std::string& text) {
    DWORD written = 0;
    return WritePrinter(m_printer, const_cast<char*>(text.data()), static_cast<DWORD>(text.size()), &written) &&
           written == text.size();
  }
  std::string Port() const {
    std::ifstream in(Utf16ToUtf8(m_port), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Job(DWORD id, JOB_INFO_1W* info) {
    DWORD needed = 0;
    GetJobW(m_printer, id, 1, nullptr, 0, &needed);
    m_buffer.assign(needed, 0);
    if (!GetJobW(m_printer, id, 1, m_buffer.data(), needed, &needed)) return false;
    *info = *reinterpret_cast<JOB_INFO_1W*>(m_buffer.data());
    return true;
  }

  fs::path m_folder;
  WString m_port;
  HANDLE m_printer = nullptr;
  std::vector<BYTE> m_buffer;
};

TEST_F(PrintJobsTest, ADocumentReachesTheFilePortAndLeavesTheQueue) {
  const DWORD id = Start();
  ASSERT_NE(id, 0u);
  JOB_INFO_1W info{};
  ASSERT_TRUE(Job(id, &info));
  EXPECT_EQ(info.Status & JOB_STATUS_SPOOLING, JOB_STATUS_SPOOLING);
  EXPECT_EQ(WString(info.pDocument), u"label");
  ASSERT_TRUE(StartPagePrinter(m_printer));
  ASSERT_TRUE(Write("page one;"));
  ASSERT_TRUE(EndPagePrinter(m_printer));
  ASSERT_TRUE(StartPagePrinter(m_printer));
  ASSERT_TRUE(Write("page two"));
  ASSERT_TRUE(EndPagePrinter(m_printer));
  ASSERT_TRUE(EndDocPrinter(m_printer));
  EXPECT_EQ(Port(), "page one;page two");
  EXPECT_FALSE(Job(id, &info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(PrintJobsTest, APrinterThatKeepsPrintedJobsShowsTheirCountsAndStatus) {
  Install(PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS);
  const DWORD id = Start();
  ASSERT_TRUE(StartPagePrinter(m_printer));
  ASSERT_TRUE(Write("abc"));
  ASSERT_TRUE(EndPagePrinter(m_printer));
  ASSERT_TRUE(EndDocPrinter(m_printer));
  JOB_INFO_1W info{};
  ASSERT_TRUE(Job(id, &info));
  EXPECT_EQ(info.Status, JOB_STATUS_PRINTED);
  EXPECT_EQ(info.TotalPages, 1u);
  EXPECT_EQ(info.PagesPrinted, 1u);
  EXPECT_EQ(info.Position, 1u);
}

TEST_F(PrintJobsTest, APausedJobWaitsForResume) {
  const DWORD id = Start();
  ASSERT_TRUE(SetJobW(m_printer, id, 0, nullptr, JOB_CONTROL_PAUSE));
  ASSERT_TRUE(Write("held"));
  ASSERT_TRUE(EndDocPrinter(m_printer));
  EXPECT_EQ(Port(), "");
  JOB_INFO_1W info{};
  ASSERT_TRUE(Job(id, &info));
  EXPECT_EQ(info.Status, JOB_STATUS_PAUSED);
  ASSERT_TRUE(SetJobW(m_printer, id, 0, nullptr, JOB_CONTROL_RESUME));
  EXPECT_EQ(Port(), "held");
}

TEST_F(PrintJobsTest, ACancelledJobRefusesFurtherData) {
  const DWORD id = Start();
  ASSERT_TRUE(Write("part"));
  ASSERT_TRUE(SetJobW(m_printer, id, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_FALSE(Write("more"));
  EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
  EXPECT_FALSE(EndDocPrinter(m_printer));
  EXPECT_EQ(Port(), "");
  EXPECT_NE(Start(), 0u);  // the handle is free for a new document
}

TEST_F(PrintJobsTest, OneDocumentAtATimePerHandle) {
  DWORD written = 0;
  EXPECT_FALSE(WritePrinter(m_printer, const_cast<char*>("x"), 1, &written));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
  ASSERT_NE(Start(), 0u);
  EXPECT_EQ(Start(), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_STATE);
}

TEST_F(PrintJobsTest, AReportedStatusIsKeptAndAFailedDeliveryStaysQueuedInError) {
  fs::remove_all(m_folder / "port.prn");
  fs::create_directories(m_folder / "port.prn");  // a folder cannot receive the data
  Install(0);
  const DWORD id = Start();
  JOB_INFO_1W set{};
  set.Priority = 5;
  set.Status = JOB_STATUS_PAPEROUT | JOB_STATUS_PRINTED;
  set.pStatus = const_cast<LPWSTR>(u"paper out");
  ASSERT_TRUE(SetJobW(m_printer, id, 1, reinterpret_cast<BYTE*>(&set), 0));
  JOB_INFO_1W info{};
  ASSERT_TRUE(Job(id, &info));
  EXPECT_EQ(info.Status, JOB_STATUS_SPOOLING | JOB_STATUS_PAPEROUT);
  EXPECT_EQ(info.Priority, 5u);
  EXPECT_EQ(WString(info.pStatus), u"paper out");
  ASSERT_TRUE(Write("data"));
  EXPECT_FALSE(EndDocPrinter(m_printer));
  ASSERT_TRUE(Job(id, &info));
  EXPECT_TRUE(info.Status & JOB_STATUS_ERROR);
  DWORD needed = 0;
  GetJobW(m_printer, id, 2, nullptr, 0, &needed);
  std::vector<BYTE> level2(needed);
  ASSERT_TRUE(GetJobW(m_printer, id, 2, level2.data(), needed, &needed));
  EXPECT_EQ(reinterpret_cast<JOB_INFO_2W*>(level2.data())->Size, 4u);
}

}  // namespace
